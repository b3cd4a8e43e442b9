#include "CurlWebClient.h"

#include <curl/curl.h>

#include "platform/web/WebAnswer.h"

namespace velmora {

struct CurlWebClient::Transfer : WebRequest::Transfer {
    CurlWebClient* client = nullptr;
    WebRequest* request = nullptr;
    CURL* easy = nullptr;
    bool image = false;
    bool inMulti = false;
    size_t cap = 0;
    bool overCap = false;
    std::vector<uint8_t> body;

    ~Transfer() override {
        if (client) {
            if (inMulti) curl_multi_remove_handle(static_cast<CURLM*>(client->multi_), easy);
            client->live_.erase(this);
        }
        if (easy) curl_easy_cleanup(easy);
    }
};

namespace {

// The cap is checked as the bytes arrive: a body that grows past it stops the transfer at once.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<CurlWebClient::Transfer*>(user);
    size_t n = size * count;
    if (t->body.size() + n > t->cap) {
        t->overCap = true;
        return 0;  // makes curl fail the transfer with a write error
    }
    t->body.insert(t->body.end(), data, data + n);
    return n;
}

}  // namespace

CurlWebClient::CurlWebClient(const ImageCodec* codec, WebLimits limits)
    : codec_(codec), limits_(limits) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
}

CurlWebClient::~CurlWebClient() {
    // Requests may outlive the client; they then hold a finished, detached transfer.
    for (Transfer* t : live_) {
        if (t->inMulti) curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
        t->inMulti = false;
        t->client = nullptr;
        if (t->request && !t->request->IsDone())
            t->request->Finish(WebRequest::Result::ConnectionError, "web client closed");
    }
    live_.clear();
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
    curl_global_cleanup();
}

WebRequestPtr CurlWebClient::GetText(const std::string& url) {
    return Start(url, false);
}

WebRequestPtr CurlWebClient::GetImage(const std::string& url) {
    return Start(url, true);
}

WebRequestPtr CurlWebClient::Start(const std::string& url, bool image) {
    auto request = std::make_shared<WebRequest>(url);
    if (url.size() > size_t(limits_.maxUrlLength) || url.find('\0') != std::string::npos) {
        request->Finish(WebRequest::Result::ConnectionError, "address too long");
        return request;
    }
    auto t = std::make_unique<Transfer>();
    t->easy = curl_easy_init();
    t->image = image;
    t->cap = image ? limits_.maxImageBytes : limits_.maxTextBytes;
    t->request = request.get();
    if (!multi_ || !t->easy) {
        request->Finish(WebRequest::Result::ConnectionError, "curl could not start");
        return request;
    }
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, limits_.maxRedirects);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, limits_.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, limits_.totalTimeoutMs);
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(t->cap));
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) {
        request->Finish(WebRequest::Result::ConnectionError, "curl could not start");
        return request;
    }
    t->inMulti = true;
    t->client = this;
    live_.insert(t.get());
    request->transfer = std::move(t);
    return request;
}

void CurlWebClient::Poll() {
    if (!multi_ || live_.empty()) return;
    int running = 0;
    curl_multi_perform(static_cast<CURLM*>(multi_), &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(static_cast<CURLM*>(multi_), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        if (t) Finish(*t, msg->data.result);
    }
}

void CurlWebClient::Wait(int ms) {
    if (!multi_ || live_.empty()) return;
    curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, ms, nullptr);
}

void CurlWebClient::Finish(Transfer& t, int curlCode) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), t.easy);
    t.inMulti = false;
    live_.erase(&t);
    t.client = nullptr;
    WebRequest& r = *t.request;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = status;
    using Result = WebRequest::Result;
    CURLcode code = static_cast<CURLcode>(curlCode);
    if (t.overCap || code == CURLE_FILESIZE_EXCEEDED) {
        r.Finish(Result::DataProcessingError, "body larger than " + std::to_string(t.cap));
    } else if (code != CURLE_OK) {
        r.Finish(Result::ConnectionError, curl_easy_strerror(code));
    } else {
        FinishAnswer(r, status, t.image, t.body, codec_, limits_.maxImageSide);
    }
    LogFailure(r);
    std::vector<uint8_t>().swap(t.body);
}

}  // namespace velmora
