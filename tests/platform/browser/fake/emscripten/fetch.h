// A stand-in for emscripten's fetch API, so that FetchWebClient builds and runs natively: each
// call is recorded, and a test plays the browser's part by calling the callbacks by hand. It has
// only what the client uses, with emscripten's names, types and behaviour: closing a fetch still
// in flight aborts it, which calls onerror at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#define EMSCRIPTEN_FETCH_LOAD_TO_MEMORY 1

struct emscripten_fetch_t;

struct emscripten_fetch_attr_t {
    char requestMethod[32];
    void* userData;
    void (*onsuccess)(emscripten_fetch_t* fetch);
    void (*onerror)(emscripten_fetch_t* fetch);
    void (*onprogress)(emscripten_fetch_t* fetch);
    uint32_t attributes;
    unsigned long timeoutMSecs;
};

struct emscripten_fetch_t {
    void* userData;
    const char* data;
    uint64_t numBytes;
    uint64_t dataOffset;
    uint64_t totalBytes;
    unsigned short status;
    char statusText[64];
    emscripten_fetch_attr_t __attributes;
};

void emscripten_fetch_attr_init(emscripten_fetch_attr_t* attr);
emscripten_fetch_t* emscripten_fetch(emscripten_fetch_attr_t* attr, const char* url);
int emscripten_fetch_close(emscripten_fetch_t* fetch);

namespace fake_fetch {

// One fetch as the browser sees it.
struct Call {
    std::string url;
    emscripten_fetch_attr_t attr{};
    emscripten_fetch_t fetch{};
    std::string body;  // what has arrived
    bool closed = false;
    bool running = true;
    bool aborted = false;         // closed while still loading
    bool abortFoundUser = false;  // the abort's onerror still found the caller's userData

    // The next bytes arrive; total is the announced length (0: none announced).
    void Progress(const std::string& bytes, uint64_t total = 0);
    // The answer is complete with this status.
    void Succeed(unsigned short status = 200);
    // The transfer failed (a time-out, a refused connection): the browser's status 0.
    void Fail(unsigned short status = 0, const char* text = "");
};

// Every fetch started since the last Reset, in order; entries stay after their close.
std::vector<Call*>& Calls();
void Reset();
// When set, emscripten_fetch refuses to start (returns null).
extern bool refuseNext;

}  // namespace fake_fetch
