/*
 * Settles a request from its HTTP status and body, storing the text or decoded picture before
 * Finish marks it done, and writes the log line for one that failed.
 */
#include "WebAnswer.h"

#include "platform/engine/DebugLog.h"

namespace velmora {

void FinishAnswer(WebRequest& r, long status, bool image, const std::vector<uint8_t>& body,
                  const ImageCodec* codec, int maxSide) {
    using Result = WebRequest::Result;
    r.status = status;
    // Any 3xx that reaches this point fails too, and the body of a refused status is dropped.
    if (status < 200 || status > 299) {
        r.Finish(Result::ProtocolError, "HTTP " + std::to_string(status));
    } else if (!image) {
        r.text.assign(body.begin(), body.end());
        r.Finish(Result::Success);
    } else if (auto picture = codec ? codec->Decode(body, maxSide) : std::nullopt) {
        r.texture = std::move(*picture);
        r.Finish(Result::Success);
    } else {
        // An image request made without a codec also ends here.
        r.Finish(Result::DataProcessingError, "not a picture that can be shown");
    }
}

void LogFailure(const WebRequest& r) {
    if (r.result == WebRequest::Result::Success) return;
    std::string shown = r.Url().substr(0, 120);
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    engine::DebugLog("web: " + shown + ": " + r.error);
}

}  // namespace velmora
