// Web requests over libcurl's multi interface, moved on by Poll once a frame on the main thread:
// no thread of ours, and a frame never blocks on the network. libcurl is opened by the first
// request; when it cannot be, every request fails as one that could not connect.
#pragma once

#include <string>
#include <unordered_set>

#include "platform/web/ImageCodec.h"
#include "platform/web/WebRequest.h"

namespace velmora {

struct CurlLibrary;

class CurlWebClient : public WebClient {
  public:
    // The codec decodes image bodies; without one every image request fails. library: the file
    // name of libcurl (the loader looks it up), the system's by default.
    explicit CurlWebClient(const ImageCodec* codec, WebLimits limits = {},
                           std::string library = kLibrary);
    static constexpr const char* kLibrary = "libcurl.so.4";
    ~CurlWebClient() override;
    CurlWebClient(const CurlWebClient&) = delete;
    CurlWebClient& operator=(const CurlWebClient&) = delete;

    WebRequestPtr GetText(const std::string& url) override;
    WebRequestPtr GetImage(const std::string& url) override;
    void Poll() override;
    bool Busy() const override { return !live_.empty(); }

    // Waits at most ms for activity on the transfers' sockets; the game in a window never waits.
    void Wait(int ms) override;

    const WebLimits& Limits() const { return limits_; }

    struct Transfer;  // internal

  private:
    WebRequestPtr Start(const std::string& url, bool image);
    void Finish(Transfer& t, int curlCode);
    // libcurl and the multi handle, made by the first request; false when they cannot be.
    bool Ready(std::string& error);

    const ImageCodec* codec_;
    WebLimits limits_;
    std::string library_;
    const CurlLibrary* curl_ = nullptr;
    void* multi_ = nullptr;  // CURLM*, kept out of this header
    std::unordered_set<Transfer*> live_;
    friend struct Transfer;
};

}  // namespace velmora
