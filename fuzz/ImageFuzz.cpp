// Picture bytes as a server or a damaged cache file may hold them: the header check and the
// decoder must refuse or decode, never crash, and what decodes must survive a PNG round trip.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/sdl/SdlImageCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static velmora::sdl::SdlImageCodec codec;
    std::vector<uint8_t> bytes(data, data + size);
    // A small limit keeps each run quick; the check is the same at any limit.
    constexpr int kSide = 512;
    auto texture = codec.Decode(bytes, kSide);
    if (!texture) return 0;
    if (texture->width <= 0 || texture->height <= 0 || texture->width > kSide ||
        texture->height > kSide ||
        texture->rgba->size() != size_t(texture->width) * texture->height * 4)
        std::abort();
    auto again = codec.Decode(codec.EncodePng(*texture), kSide);
    if (!again || *again->rgba != *texture->rgba) std::abort();
    return 0;
}
