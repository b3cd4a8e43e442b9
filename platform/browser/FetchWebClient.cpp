/*
 * Downloads text and images over http and https with Emscripten's Fetch API. The fetch callbacks
 * only mark a Transfer as succeeded, failed or over its size cap; Poll must be called regularly to
 * turn those marks into finished requests. Each request owns its Transfer, while the client keeps
 * plain pointers to the running ones in live_, so whichever side goes first detaches itself from
 * the other.
 */
#include "FetchWebClient.h"

#include <emscripten/fetch.h>

#include <cctype>
#include <cstring>
#include <vector>

#include "platform/web/WebAnswer.h"

namespace velmora::browser {

struct FetchWebClient::Transfer : WebRequest::Transfer {
    // Set only while the transfer is listed in live_; null tells the destructor there is no client
    // to leave.
    FetchWebClient* client = nullptr;
    // A plain pointer back to the owner; an owning one would form a cycle.
    WebRequest* request = nullptr;
    emscripten_fetch_t* fetch = nullptr;
    bool image = false;
    size_t cap = 0;
    enum class State { Running, Succeeded, Failed } state = State::Running;
    bool overCap = false;

    ~Transfer() override {
        // Dropping the last handle to a request ends up here, so it also cancels a download still
        // running.
        if (client) client->live_.erase(this);
        Close();
    }
    // Closing a fetch in flight aborts it and calls onerror at once: it must not find us.
    void Close() {
        if (!fetch) return;
        fetch->userData = nullptr;
        emscripten_fetch_close(fetch);
        fetch = nullptr;
    }
};

namespace {

using Transfer = FetchWebClient::Transfer;

Transfer* Of(emscripten_fetch_t* f) {
    // Null after Close has cleared userData, which is why each callback tests it.
    return static_cast<Transfer*>(f->userData);
}

void OnSuccess(emscripten_fetch_t* f) {
    if (Transfer* t = Of(f)) t->state = Transfer::State::Succeeded;
}

void OnError(emscripten_fetch_t* f) {
    if (Transfer* t = Of(f)) t->state = Transfer::State::Failed;
}

// The announced length or what has come so far; a body past the cap is stopped on the next
// frame, before it is all in memory.
void OnProgress(emscripten_fetch_t* f) {
    Transfer* t = Of(f);
    if (!t) return;
    // totalBytes is 0 when the server announces no length; the second test then catches the body
    // as it grows.
    if (f->totalBytes > t->cap || f->dataOffset + f->numBytes > t->cap) t->overCap = true;
}

bool WebScheme(const std::string& url) {
    auto starts = [&](const char* scheme) {
        size_t n = std::strlen(scheme);
        if (url.size() < n) return false;
        for (size_t i = 0; i < n; ++i)
            if (char(std::tolower(static_cast<unsigned char>(url[i]))) != scheme[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

}  // namespace

FetchWebClient::FetchWebClient(const ImageCodec* codec, WebLimits limits)
    : codec_(codec), limits_(limits) {}

FetchWebClient::~FetchWebClient() {
    // Requests may outlive the client; they then hold a closed, detached transfer.
    for (Transfer* t : live_) {
        // Detached first, so that a transfer destroyed during this loop does not erase itself from
        // live_ while it is being walked.
        t->client = nullptr;
        t->Close();
        if (t->request && !t->request->IsDone())
            t->request->Finish(WebRequest::Result::ConnectionError, "web client closed");
    }
    live_.clear();
}

WebRequestPtr FetchWebClient::GetText(const std::string& url) {
    return Start(url, false);
}

WebRequestPtr FetchWebClient::GetImage(const std::string& url) {
    return Start(url, true);
}

// Never returns null: an address that is refused or a fetch that cannot start gives a request
// already finished with an error.
WebRequestPtr FetchWebClient::Start(const std::string& url, bool image) {
    auto request = std::make_shared<WebRequest>(url);
    // A NUL inside the address would cut it short in c_str(), and a different address would be
    // fetched.
    if (url.size() > limits_.maxUrlLength || url.find('\0') != std::string::npos) {
        request->Finish(WebRequest::Result::ConnectionError, "address too long");
        return request;
    }
    if (!WebScheme(url)) {
        request->Finish(WebRequest::Result::ConnectionError, "only http and https addresses");
        return request;
    }
    auto t = std::make_unique<Transfer>();
    t->image = image;
    t->cap = image ? limits_.maxImageBytes : limits_.maxTextBytes;
    t->request = request.get();
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(limits_.totalTimeoutMs);
    attr.onsuccess = OnSuccess;
    attr.onerror = OnError;
    attr.onprogress = OnProgress;
    // The Transfer lives on the heap, so this pointer stays valid when its unique_ptr moves into
    // the request below.
    attr.userData = t.get();
    t->fetch = emscripten_fetch(&attr, url.c_str());
    if (!t->fetch) {
        request->Finish(WebRequest::Result::ConnectionError, "fetch could not start");
        return request;
    }
    t->client = this;
    live_.insert(t.get());
    request->transfer = std::move(t);
    return request;
}

void FetchWebClient::Poll() {
    // Collected first because Finish erases from live_, which would invalidate the iterator of a
    // direct loop.
    std::vector<Transfer*> done;
    for (Transfer* t : live_)
        if (t->state != Transfer::State::Running || t->overCap) done.push_back(t);
    for (Transfer* t : done)
        Finish(*t);
}

void FetchWebClient::Finish(Transfer& t) {
    live_.erase(&t);
    t.client = nullptr;
    WebRequest& r = *t.request;
    emscripten_fetch_t* f = t.fetch;
    // A transfer stopped while running has no final status, so it reports 0.
    r.status = t.state == Transfer::State::Running ? 0 : f->status;
    using Result = WebRequest::Result;
    // The size is checked again on success, in case no progress event noticed the excess.
    bool overCap =
        t.overCap || (t.state == Transfer::State::Succeeded && size_t(f->numBytes) > t.cap);
    if (overCap) {
        r.Finish(Result::DataProcessingError, "body larger than " + std::to_string(t.cap));
    } else if (t.state == Transfer::State::Failed && (f->status == 0 || f->status > 599)) {
        // No usable HTTP status means no answer came. A failed fetch with a real status, such as
        // 404, goes on to FinishAnswer with its body.
        r.Finish(Result::ConnectionError, f->statusText[0] ? f->statusText : "no answer");
    } else {
        FinishAnswer(r, r.status, t.image, std::vector<uint8_t>(f->data, f->data + f->numBytes),
                     codec_, limits_.maxImageSide);
    }
    LogFailure(r);
    // Last, because f and its data are read until here; for a body over the cap, this is also what
    // aborts the download.
    t.Close();
}

}  // namespace velmora::browser
