/*
 * Runs web GETs on one curl multi handle that moves only when Poll is called. Start ties a
 * Transfer to each request and adds it to live_, OnBody collects the bytes, and Poll hands each
 * ended transfer to Finish, which detaches it and settles the request. The request owns its
 * Transfer while the client holds bare pointers in live_, so whichever goes first must undo the
 * link: the Transfer's destructor on one side, the client's on the other.
 */
#include "CurlWebClient.h"

#include <curl/curl.h>

#include <map>
#include <memory>
#include <mutex>

#include "platform/engine/SharedLibrary.h"
#include "platform/web/WebAnswer.h"

namespace velmora {

// libcurl, opened on the first web request rather than at exec: a start that makes none never
// loads it, nor the TLS, LDAP and SSH libraries it brings.
struct CurlLibrary {
    // decltype only reads the declarations in curl.h, so each pointer has curl's own signature and
    // the program needs no link to the library.
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_cleanup) multi_cleanup;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_perform) multi_perform;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_multi_poll) multi_poll;

    // The library called `name`, loaded and set up once a process and then kept; null, with
    // `error` saying why, when it cannot be had.
    static const CurlLibrary* Get(const std::string& name, std::string& error);
};

namespace {

// The pointers in api lead into library, so the two are kept together.
struct Loaded {
    std::unique_ptr<engine::SharedLibrary> library;
    CurlLibrary api{};
    bool ok = false;
    std::string error;
};

Loaded Load(const std::string& name) {
    Loaded l;
    l.library = std::make_unique<engine::SharedLibrary>(std::initializer_list{name.c_str()});
    engine::SharedLibrary& so = *l.library;
    CurlLibrary& a = l.api;
    decltype(&curl_global_init) global_init = nullptr;
    // Stops at the first function that is missing; a library that lacks one is not used at all.
    l.ok = so.Loaded() && so.Bind(a.easy_init, "curl_easy_init") &&
           so.Bind(a.easy_cleanup, "curl_easy_cleanup") &&
           so.Bind(a.easy_setopt, "curl_easy_setopt") &&
           so.Bind(a.easy_getinfo, "curl_easy_getinfo") &&
           so.Bind(a.easy_strerror, "curl_easy_strerror") &&
           so.Bind(a.multi_init, "curl_multi_init") &&
           so.Bind(a.multi_cleanup, "curl_multi_cleanup") &&
           so.Bind(a.multi_add_handle, "curl_multi_add_handle") &&
           so.Bind(a.multi_remove_handle, "curl_multi_remove_handle") &&
           so.Bind(a.multi_perform, "curl_multi_perform") &&
           so.Bind(a.multi_info_read, "curl_multi_info_read") &&
           so.Bind(a.multi_poll, "curl_multi_poll") && so.Bind(global_init, "curl_global_init");
    if (!l.ok) {
        l.error = "cannot load " + name + ": " + so.Error();
    } else if (global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        // Never cleaned up: TLS libraries do not all survive being set up a second time.
        l.ok = false, l.error = name + " could not start";
    }
    return l;
}

}  // namespace

const CurlLibrary* CurlLibrary::Get(const std::string& name, std::string& error) {
    static std::mutex lock;
    static auto* loaded = new std::map<std::string, Loaded>;  // kept to the end of the process
    // Held through Load as well, so two threads asking at once cannot both run curl_global_init.
    std::lock_guard<std::mutex> hold(lock);
    auto it = loaded->find(name);
    // A failed load is stored too: later calls get the same error without another try. Map nodes
    // do not move, so the api pointer handed out stays valid as other names are added.
    if (it == loaded->end()) it = loaded->emplace(name, Load(name)).first;
    error = it->second.error;
    return it->second.ok ? &it->second.api : nullptr;
}

// client is set only once the transfer is in the multi handle and in live_. Until then, and after
// Finish or the client's end, it is null and the destructor frees just the easy handle.
struct CurlWebClient::Transfer : WebRequest::Transfer {
    CurlWebClient* client = nullptr;
    const CurlLibrary* curl = nullptr;
    WebRequest* request = nullptr;
    CURL* easy = nullptr;
    bool image = false;
    bool inMulti = false;
    size_t cap = 0;
    bool overCap = false;
    std::vector<uint8_t> body;

    ~Transfer() override {
        if (client) {
            // curl wants an easy handle out of its multi handle before it is cleaned up. For a
            // request dropped midway, this is what cancels it.
            if (inMulti) curl->multi_remove_handle(static_cast<CURLM*>(client->multi_), easy);
            client->live_.erase(this);
        }
        if (easy) curl->easy_cleanup(easy);
    }
};

namespace {

// The cap is checked as the bytes arrive: a body that grows past it stops the transfer at once.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<CurlWebClient::Transfer*>(user);
    size_t n = size * count;
    // A body of exactly cap bytes passes. With a cap of 65536 and 60000 bytes held, 5536 more are
    // kept but 5537 stop the transfer. This also catches a body whose length the server did not
    // announce.
    if (t->body.size() + n > t->cap) {
        t->overCap = true;
        return 0;  // makes curl fail the transfer with a write error
    }
    t->body.insert(t->body.end(), data, data + n);
    return n;
}

}  // namespace

CurlWebClient::CurlWebClient(const ImageCodec* codec, WebLimits limits, std::string library)
    : codec_(codec), limits_(limits), library_(std::move(library)) {}

bool CurlWebClient::Ready(std::string& error) {
    // Nothing is loaded until the first request; once curl_ and multi_ are set, later calls skip
    // both steps.
    if (!curl_) curl_ = CurlLibrary::Get(library_, error);
    if (curl_ && !multi_) multi_ = curl_->multi_init();
    if (curl_ && !multi_) error = "curl could not start";
    return multi_ != nullptr;
}

CurlWebClient::~CurlWebClient() {
    // Requests may outlive the client; they then hold a finished, detached transfer.
    for (Transfer* t : live_) {
        if (t->inMulti) curl_->multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
        t->inMulti = false;
        t->client = nullptr;
        // No Poll will come to settle this request, so a routine waiting for it would never
        // resume.
        if (t->request && !t->request->IsDone())
            t->request->Finish(WebRequest::Result::ConnectionError, "web client closed");
    }
    live_.clear();
    // Comes after the loop, as the easy handles must be out first. Each detached transfer still
    // frees its own through its copy of the curl pointer.
    if (multi_) curl_->multi_cleanup(static_cast<CURLM*>(multi_));
}

WebRequestPtr CurlWebClient::GetText(const std::string& url) {
    return Start(url, false);
}

WebRequestPtr CurlWebClient::GetImage(const std::string& url) {
    return Start(url, true);
}

WebRequestPtr CurlWebClient::Start(const std::string& url, bool image) {
    auto request = std::make_shared<WebRequest>(url);
    // c_str() would end at an embedded zero byte, and curl would fetch another address than the
    // one Url() shows.
    if (url.size() > size_t(limits_.maxUrlLength) || url.find('\0') != std::string::npos) {
        request->Finish(WebRequest::Result::ConnectionError, "address too long");
        return request;
    }
    std::string error;
    if (!Ready(error)) {
        request->Finish(WebRequest::Result::ConnectionError, error);
        LogFailure(*request);
        return request;
    }
    auto t = std::make_unique<Transfer>();
    t->curl = curl_;
    t->easy = curl_->easy_init();
    t->image = image;
    t->cap = image ? limits_.maxImageBytes : limits_.maxTextBytes;
    // A bare pointer back, because a shared one would make a cycle and the request would never be
    // freed.
    t->request = request.get();
    if (!t->easy) {
        request->Finish(WebRequest::Result::ConnectionError, "curl could not start");
        return request;
    }
    // The protocol limit is set for redirects as well, so a server cannot lead the client to
    // another scheme. NOSIGNAL keeps curl's time-outs from using signals in a threaded program,
    // and PRIVATE lets Poll get from an easy handle back to its Transfer.
    CURL* e = t->easy;
    // The setter takes C varargs: each value is passed as the type curl reads for its option.
    auto set = curl_->easy_setopt;
    set(e, CURLOPT_URL, url.c_str());
    set(e, CURLOPT_PROTOCOLS_STR, "http,https");
    set(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(e, CURLOPT_FOLLOWLOCATION, 1L);
    set(e, CURLOPT_MAXREDIRS, limits_.maxRedirects);
    set(e, CURLOPT_CONNECTTIMEOUT_MS, limits_.connectTimeoutMs);
    set(e, CURLOPT_TIMEOUT_MS, limits_.totalTimeoutMs);
    set(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(t->cap));
    set(e, CURLOPT_NOSIGNAL, 1L);
    set(e, CURLOPT_WRITEFUNCTION, &OnBody);
    set(e, CURLOPT_WRITEDATA, static_cast<void*>(t.get()));
    set(e, CURLOPT_PRIVATE, static_cast<void*>(t.get()));
    if (curl_->multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) {
        request->Finish(WebRequest::Result::ConnectionError, "curl could not start");
        return request;
    }
    t->inMulti = true;
    t->client = this;
    live_.insert(t.get());
    // From here the request decides the transfer's life: dropping its last reference runs the
    // destructor above.
    request->transfer = std::move(t);
    return request;
}

void CurlWebClient::Poll() {
    if (!multi_ || live_.empty()) return;
    int running = 0;
    curl_->multi_perform(static_cast<CURLM*>(multi_), &running);
    int left = 0;
    while (CURLMsg* msg = curl_->multi_info_read(static_cast<CURLM*>(multi_), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_->easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        // The result is read before the call because msg is no longer valid once Finish removes
        // the handle.
        if (t) Finish(*t, msg->data.result);
    }
}

void CurlWebClient::Wait(int ms) {
    if (!multi_ || live_.empty()) return;
    // Returns early when there is network activity. It completes no request; that still takes a
    // Poll.
    curl_->multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, ms, nullptr);
}

void CurlWebClient::Finish(Transfer& t, int curlCode) {
    // Detached before the result is set, so the destructor later has only the easy handle to free.
    curl_->multi_remove_handle(static_cast<CURLM*>(multi_), t.easy);
    t.inMulti = false;
    live_.erase(&t);
    t.client = nullptr;
    WebRequest& r = *t.request;
    long status = 0;
    curl_->easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = status;
    using Result = WebRequest::Result;
    CURLcode code = static_cast<CURLcode>(curlCode);
    // Tested before the general error: OnBody's refusal reaches here as a write error and would
    // otherwise count as a failed connection.
    if (t.overCap || code == CURLE_FILESIZE_EXCEEDED) {
        r.Finish(Result::DataProcessingError, "body larger than " + std::to_string(t.cap));
    } else if (code != CURLE_OK) {
        r.Finish(Result::ConnectionError, curl_->easy_strerror(code));
    } else {
        // An HTTP error such as 404 comes this way too, since to curl the transfer succeeded.
        FinishAnswer(r, status, t.image, t.body, codec_, limits_.maxImageSide);
    }
    LogFailure(r);
    // The swap gives the memory back, which clear() would not; the Transfer stays as long as its
    // request.
    std::vector<uint8_t>().swap(t.body);
}

}  // namespace velmora
