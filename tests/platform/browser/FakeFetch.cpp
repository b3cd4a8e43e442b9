/*
 * Records each fetch the client starts and lets a test play the browser. emscripten_fetch copies
 * the attributes into a new Call; the test reaches it through Calls() and uses Progress, Succeed
 * or Fail, which set the fetch's fields and then call the client back at once. A record stays
 * readable after its close, until Reset.
 */
#include <cstring>
#include <memory>

#include "emscripten/fetch.h"

namespace fake_fetch {
namespace {
// Owns the records; calls points at the same ones in the same order, so the two grow and empty
// together.
std::vector<std::unique_ptr<Call>> all;
std::vector<Call*> calls;

Call* Owner(emscripten_fetch_t* f) {
    for (Call* c : calls)
        if (&c->fetch == f) return c;
    return nullptr;
}
}  // namespace

bool refuseNext = false;

std::vector<Call*>& Calls() {
    return calls;
}

void Reset() {
    calls.clear();
    all.clear();
    refuseNext = false;
}

void Call::Progress(const std::string& bytes, uint64_t total) {
    // A load to memory hands on no bytes while it runs, only how far it has come.
    body += bytes;
    fetch.numBytes = 0;
    fetch.dataOffset = body.size();
    fetch.totalBytes = total;
    if (attr.onprogress) attr.onprogress(&fetch);
}

void Call::Succeed(unsigned short status) {
    running = false;
    fetch.status = status;
    fetch.data = body.data();
    fetch.numBytes = body.size();
    fetch.dataOffset = 0;
    if (attr.onsuccess) attr.onsuccess(&fetch);
}

void Call::Fail(unsigned short status, const char* text) {
    running = false;
    fetch.status = status;
    // Byte 63 keeps the zero from fetch{}, so a longer text is cut but still ends.
    std::strncpy(fetch.statusText, text, sizeof fetch.statusText - 1);
    fetch.data = body.data();
    fetch.numBytes = 0;
    if (attr.onerror) attr.onerror(&fetch);
}

}  // namespace fake_fetch

void emscripten_fetch_attr_init(emscripten_fetch_attr_t* attr) {
    std::memset(attr, 0, sizeof *attr);
}

emscripten_fetch_t* emscripten_fetch(emscripten_fetch_attr_t* attr, const char* url) {
    if (fake_fetch::refuseNext) return nullptr;
    auto call = std::make_unique<fake_fetch::Call>();
    call->url = url;
    call->attr = *attr;
    call->fetch.userData = attr->userData;
    call->fetch.__attributes = *attr;
    fake_fetch::calls.push_back(call.get());
    fake_fetch::all.push_back(std::move(call));
    return &fake_fetch::calls.back()->fetch;
}

int emscripten_fetch_close(emscripten_fetch_t* f) {
    fake_fetch::Call* c = fake_fetch::Owner(f);
    if (!c || c->closed) return -1;
    if (c->running) {
        // Cleared before onerror runs, so a close from inside that callback does not abort again.
        c->running = false;
        c->aborted = true;
        // Read before the callback, to show whether the caller had cleared userData before
        // closing.
        c->abortFoundUser = f->userData != nullptr;
        f->status = 0;
        if (c->attr.onerror) c->attr.onerror(f);
    }
    c->closed = true;
    return 0;
}
