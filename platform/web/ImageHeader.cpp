#include "ImageCodec.h"

#include <cstring>

namespace velmora {

namespace {

uint32_t Big32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint32_t Big16(const uint8_t* p) {
    return uint32_t(p[0]) << 8 | p[1];
}

// The first chunk of a PNG must be IHDR; its first eight bytes are the width and height.
bool PngSize(const uint8_t* d, size_t n, int& w, int& h) {
    if (n < 24 || std::memcmp(d + 12, "IHDR", 4) != 0) return false;
    uint32_t pw = Big32(d + 16), ph = Big32(d + 20);
    if (pw > 0x7fffffff || ph > 0x7fffffff) return false;
    w = int(pw), h = int(ph);
    return true;
}

// SDL_image's PNG reader ignores short reads, so a chunk that runs past the end makes libpng read
// the same stale bytes for ever. Every chunk must lie inside the bytes, up to an IEND.
bool PngChunksComplete(const uint8_t* d, size_t n) {
    size_t i = 8;
    while (i + 12 <= n) {
        uint32_t length = Big32(d + i);
        if (length > n - i - 12) return false;
        if (std::memcmp(d + i + 4, "IEND", 4) == 0) return true;
        i += 12 + length;
    }
    return false;
}

// Walks the marker segments up to the first start-of-frame, which holds the size.
bool JpegSize(const uint8_t* d, size_t n, int& w, int& h) {
    size_t i = 2;
    while (i + 4 <= n) {
        if (d[i] != 0xFF) return false;
        uint8_t marker = d[i + 1];
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            i += 2;  // markers without a length
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return false;  // image data before any frame
        size_t length = Big16(d + i + 2);
        if (length < 2) return false;
        bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 7 || i + 9 > n) return false;
            h = int(Big16(d + i + 5));
            w = int(Big16(d + i + 7));
            return true;
        }
        i += 2 + length;
    }
    return false;
}

}  // namespace

bool ReadImageHeader(const uint8_t* data, size_t size, int& width, int& height, bool& png) {
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 8 && std::memcmp(data, kPng, 8) == 0) {
        png = true;
        return PngSize(data, size, width, height) && PngChunksComplete(data, size);
    }
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
        png = false;
        return JpegSize(data, size, width, height);
    }
    return false;
}

}  // namespace velmora
