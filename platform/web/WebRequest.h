// A web GET in flight, and the client that makes them. A routine waits for one with
//   auto request = web.GetText(url);
//   co_await request;
// and resumes on the main thread, no earlier than the next frame, once it has finished. Dropping
// the last reference cancels the transfer, so a routine that dies with its component takes its
// request along.
#pragma once

#include <memory>
#include <string>

#include "Texture.h"
#include "platform/engine/TimedRoutine.h"

namespace velmora {

// Hard limits, set on every request. The defaults suit a phone on a slow network; tests shorten
// the time-outs.
struct WebLimits {
    long connectTimeoutMs = 10'000;
    long totalTimeoutMs = 30'000;
    long maxRedirects = 3;
    size_t maxTextBytes = 64 * 1024;
    size_t maxImageBytes = 8 * 1024 * 1024;
    int maxImageSide = 4096;
    size_t maxUrlLength = 2048;
};

class WebRequest {
  public:
    enum class Result { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

    // What the transport keeps while the request runs; it cancels the transfer when destroyed.
    struct Transfer {
        virtual ~Transfer() = default;
    };

    explicit WebRequest(std::string url) : url_(std::move(url)) {}
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& Url() const { return url_; }
    bool IsDone() const { return result != Result::InProgress; }

    Result result = Result::InProgress;
    long status = 0;    // the HTTP status, 0 when no answer came
    std::string error;  // why it failed, for the log
    std::string text;   // the body of a text request
    Texture texture;    // the picture of an image request

    void Finish(Result r, std::string why = {}) {
        result = r;
        error = std::move(why);
    }
    std::unique_ptr<Transfer> transfer;

  private:
    std::string url_;
};

using WebRequestPtr = std::shared_ptr<WebRequest>;

// Lets a routine co_await a request. The routine's frame holds the request, so the pointer stays
// valid for as long as the wait.
inline engine::WaitUntil operator co_await(const WebRequestPtr& request) {
    const WebRequest* r = request.get();
    return engine::WaitUntil{[r] { return !r || r->IsDone(); }};
}

class WebClient {
  public:
    virtual ~WebClient() = default;
    // The body as text.
    virtual WebRequestPtr GetText(const std::string& url) = 0;
    // The body decoded as a PNG or JPEG picture.
    virtual WebRequestPtr GetImage(const std::string& url) = 0;
    // Moves every transfer on without blocking; the frame loop calls it once a frame, before the
    // routines resume.
    virtual void Poll() = 0;
    // True while any request is unfinished.
    virtual bool Busy() const = 0;
    // Waits at most ms for the network while a request is out, so that a headless run's fast
    // frames still give it real time. A client that cannot block (the browser's) returns at once.
    virtual void Wait(int /*ms*/) {}
};

// Percent-encodes everything but the unreserved characters, for a query value.
inline std::string UrlEncode(const std::string& value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (unsigned char c : value) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace velmora
