// Web requests through emscripten's fetch (the browser's own XMLHttpRequest), with the limits
// of the desktop's client: the address length, http and https only, a body cap checked as the
// bytes arrive, the total time-out, the picture's header checked before it is decoded. The
// browser's callbacks only record what happened; Poll, once a frame, finishes the requests.
// The browser follows redirects itself and has no separate connect time-out.
#pragma once

#include <unordered_set>

#include "platform/web/ImageCodec.h"
#include "platform/web/WebRequest.h"

namespace velmora::browser {

class FetchWebClient : public WebClient {
  public:
    explicit FetchWebClient(const ImageCodec* codec, WebLimits limits = {});
    ~FetchWebClient() override;
    FetchWebClient(const FetchWebClient&) = delete;
    FetchWebClient& operator=(const FetchWebClient&) = delete;

    WebRequestPtr GetText(const std::string& url) override;
    WebRequestPtr GetImage(const std::string& url) override;
    void Poll() override;
    bool Busy() const override { return !live_.empty(); }

    struct Transfer;  // internal

  private:
    WebRequestPtr Start(const std::string& url, bool image);
    void Finish(Transfer& t);

    const ImageCodec* codec_;
    WebLimits limits_;
    std::unordered_set<Transfer*> live_;
    friend struct Transfer;
};

}  // namespace velmora::browser
