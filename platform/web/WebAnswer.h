// What every web transport does once an answer is in: the request's result from the HTTP status
// and the body, and one log line for a failure.
#pragma once

#include <cstdint>
#include <vector>

#include "ImageCodec.h"
#include "WebRequest.h"

namespace velmora {

// An answer that arrived whole and within its cap: a status outside 2xx is a protocol error, a
// text body is kept, an image body is decoded (nothing larger than maxSide a side).
void FinishAnswer(WebRequest& r, long status, bool image, const std::vector<uint8_t>& body,
                  const ImageCodec* codec, int maxSide);
// Logs why the request failed, if it did; the address came from a server, so it is cut short
// and loses its control characters.
void LogFailure(const WebRequest& r);

}  // namespace velmora
