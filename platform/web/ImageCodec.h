// PNG and JPEG bytes to and from textures. The backend holds the real codecs; the game sees this.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Texture.h"

namespace velmora {

class ImageCodec {
  public:
    // Pictures larger than this on either side are refused from their header, before decoding,
    // so a small file that claims a huge size costs nothing.
    static constexpr int kMaxSide = 4096;

    virtual ~ImageCodec() = default;
    // PNG or JPEG bytes; nullopt when they are neither, are damaged or claim more than maxSide.
    virtual std::optional<Texture> Decode(const std::vector<uint8_t>& bytes,
                                          int maxSide = kMaxSide) const = 0;
    // Empty on failure.
    virtual std::vector<uint8_t> EncodePng(const Texture& texture) const = 0;
    virtual std::vector<uint8_t> EncodeJpeg(const Texture& texture, int quality) const = 0;
};

// The width and height a PNG or JPEG header claims, without decoding anything; false when the
// bytes start neither kind, the header is cut short, or a PNG's chunks run past its end.
bool ReadImageHeader(const uint8_t* data, size_t size, int& width, int& height, bool& png);

}  // namespace velmora
