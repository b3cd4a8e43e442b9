// Web requests over libcurl's multi interface, moved on by Poll once a frame on the main thread:
// no thread of ours, and a frame never blocks on the network.
#pragma once

#include <unordered_set>

#include "platform/web/ImageCodec.h"
#include "platform/web/WebRequest.h"

namespace velmora {

class CurlWebClient : public WebClient {
  public:
    // The codec decodes image bodies; without one every image request fails.
    explicit CurlWebClient(const ImageCodec* codec, WebLimits limits = {});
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

    const ImageCodec* codec_;
    WebLimits limits_;
    void* multi_ = nullptr;  // CURLM*, kept out of this header
    std::unordered_set<Transfer*> live_;
    friend struct Transfer;
};

}  // namespace velmora
