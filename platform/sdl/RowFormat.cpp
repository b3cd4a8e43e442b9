/*
 * Reorders a row four pixels at a time with SSSE3 where the processor has it, then hands the index
 * reached to a scalar loop that finishes the row. Without SSSE3 that index is 0 and the scalar
 * loop does the whole row, with the same result.
 */
#include "RowFormat.h"

#include <SDL_endian.h>

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VELMORA_ROWS_X86 1
#endif

namespace velmora::sdl {

namespace {

uint32_t Argb(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

int RgbScalar(const uint8_t* src, uint32_t* dst, int from, int n) {
    for (int i = from; i < n; ++i)
        dst[i] = Argb(src[3 * i], src[3 * i + 1], src[3 * i + 2], 0xff);
    return n;
}

void RgbaScalar(uint32_t* row, int from, int n) {
    for (int i = from; i < n; ++i) {
        uint8_t p[4];
        // Copied out first, because the result overwrites the same pixel.
        std::memcpy(p, &row[i], 4);
        row[i] = Argb(p[0], p[1], p[2], p[3]);
    }
}

#if VELMORA_ROWS_X86 && SDL_BYTEORDER == SDL_LIL_ENDIAN
// Four pixels a step: the shuffle puts each pixel's bytes in B, G, R order and the alpha (or the
// filler) in the fourth.
__attribute__((target("ssse3"))) int RgbSsse3(const uint8_t* src, uint32_t* dst, int n) {
    // A -1 index makes the shuffle write a zero byte, which the OR with opaque turns into 0xff.
    const __m128i order = _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
    // The load at pixel i ends at byte 3 * i + 16, which stays within 3 * n only while i + 6 <= n.
    // For n = 10 the steps start at 0 and 4, leaving pixels 8 and 9.
    int i = 0;
    // Each step reads 16 bytes for its 12: the last steps are left to the scalar loop.
    for (; i + 6 <= n; i += 4) {
        __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * i));
        __m128i out = _mm_or_si128(_mm_shuffle_epi8(in, order), opaque);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
    return i;
}

__attribute__((target("ssse3"))) int RgbaSsse3(uint32_t* row, int n) {
    const __m128i order = _mm_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        auto* at = reinterpret_cast<__m128i*>(row + i);
        _mm_storeu_si128(at, _mm_shuffle_epi8(_mm_loadu_si128(at), order));
    }
    return i;
}

// Must be asked before either SSSE3 routine is called: they are compiled for that instruction set
// whatever the build targets, and a processor without it cannot run them.
bool HasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif

}  // namespace

void RgbToArgb(const uint8_t* src, uint32_t* dst, int n) {
    int done = 0;
#if VELMORA_ROWS_X86 && SDL_BYTEORDER == SDL_LIL_ENDIAN
    if (HasSsse3()) done = RgbSsse3(src, dst, n);
#endif
    RgbScalar(src, dst, done, n);
}

void RgbaToArgb(uint32_t* row, int n) {
    int done = 0;
#if VELMORA_ROWS_X86 && SDL_BYTEORDER == SDL_LIL_ENDIAN
    if (HasSsse3()) done = RgbaSsse3(row, n);
#endif
    RgbaScalar(row, done, n);
}

}  // namespace velmora::sdl
