#include "Stretch.h"

#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace velmora::sdl {

#if defined(__SSE2__)

namespace {

// Weights are in 1/128ths; positions in 16.16 fixed point.
constexpr int kOne = 128;

struct Axis {
    int start = 0, step = 0, leftPad = 0, rightPad = 0;
};

// Where the first output pixel's centre falls in the source, the step, and how many output
// pixels at each end lie outside the source's outer pixel centres: SDL's own rounding.
Axis Scaler(int srcN, int dstN) {
    Axis a;
    a.step = int((uint32_t(srcN) << 16) / uint32_t(dstN));
    const int half = 1 << 15;
    const int64_t low = int64_t(a.step) * (half & 0xFFFF);
    a.start = int((low + 0x8000) >> 16) - half;
    int fp = a.start;
    for (int i = 0; i < dstN; ++i, fp += a.step) {
        if (fp < 0)
            ++a.leftPad;
        else if (int(uint32_t(fp) >> 16) > srcN - 2)
            ++a.rightPad;
    }
    return a;
}

int Frac(int fp) {
    return int(uint32_t(fp >> 9) & (kOne - 1));
}

// Both source rows mixed once for an output row: at most 255 * 128, so no sum is cut.
inline uint16_t MixOne(const uint8_t* a, const uint8_t* b, size_t k, int f) {
    return uint16_t(a[k] * (kOne - f) + b[k] * f);
}

__attribute__((target("sse2"))) void MixSse2(const uint8_t* a, const uint8_t* b, size_t n, int f,
                                             uint16_t* m) {
    const __m128i wa = _mm_set1_epi16(int16_t(kOne - f)), wb = _mm_set1_epi16(int16_t(f));
    const __m128i zero = _mm_setzero_si128();
    size_t k = 0;
    for (; k + 16 <= n; k += 16) {
        const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k));
        const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k));
        const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pa, zero), wa),
                                         _mm_mullo_epi16(_mm_unpacklo_epi8(pb, zero), wb));
        const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(pa, zero), wa),
                                         _mm_mullo_epi16(_mm_unpackhi_epi8(pb, zero), wb));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(m + k), lo);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(m + k + 8), hi);
    }
    for (; k < n; ++k)
        m[k] = MixOne(a, b, k, f);
}

// A pixel's four mixed channels next to its right neighbour's, then one multiply-add with the
// column's weights and SDL's final shift.
__attribute__((target("sse2"))) inline __m128i Column(const uint16_t* m, int at, int weights) {
    const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m + at));
    const __m128i pairs = _mm_unpacklo_epi16(q, _mm_srli_si128(q, 8));
    return _mm_srli_epi32(_mm_madd_epi16(pairs, _mm_set1_epi32(weights)), 14);
}

__attribute__((target("sse2"))) int ResampleTail(const uint16_t* m, const int* at,
                                                 const int* weights, int x, int w, uint32_t* out) {
    for (; x < w; ++x) {
        __m128i v = Column(m, at[x], weights[x]);
        v = _mm_packs_epi32(v, v);
        out[x] = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
    }
    return x;
}

__attribute__((target("sse2"))) void ResampleSse2(const uint16_t* m, const int* at,
                                                  const int* weights, int w, uint32_t* out) {
    int x = 0;
    for (; x + 4 <= w; x += 4) {
        const __m128i p01 =
            _mm_packs_epi32(Column(m, at[x], weights[x]), Column(m, at[x + 1], weights[x + 1]));
        const __m128i p23 = _mm_packs_epi32(Column(m, at[x + 2], weights[x + 2]),
                                            Column(m, at[x + 3], weights[x + 3]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(p01, p23));
    }
    ResampleTail(m, at, weights, x, w, out);
}

__attribute__((target("avx2"))) void MixAvx2(const uint8_t* a, const uint8_t* b, size_t n, int f,
                                             uint16_t* m) {
    const __m256i wa = _mm256_set1_epi16(int16_t(kOne - f)), wb = _mm256_set1_epi16(int16_t(f));
    size_t k = 0;
    for (; k + 16 <= n; k += 16) {
        const __m256i pa =
            _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k)));
        const __m256i pb =
            _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k)));
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(m + k),
            _mm256_add_epi16(_mm256_mullo_epi16(pa, wa), _mm256_mullo_epi16(pb, wb)));
    }
    for (; k < n; ++k)
        m[k] = MixOne(a, b, k, f);
}

// Two columns, one in each half.
__attribute__((target("avx2"))) inline __m256i Columns(const uint16_t* m, const int* at,
                                                       const int* weights, int x) {
    const __m256i q = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(m + at[x]))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(m + at[x + 1])), 1);
    const __m256i pairs = _mm256_unpacklo_epi16(q, _mm256_srli_si256(q, 8));
    const __m256i wt =
        _mm256_inserti128_si256(_mm256_set1_epi32(weights[x]), _mm_set1_epi32(weights[x + 1]), 1);
    return _mm256_srli_epi32(_mm256_madd_epi16(pairs, wt), 14);
}

__attribute__((target("avx2"))) void ResampleAvx2(const uint16_t* m, const int* at,
                                                  const int* weights, int w, uint32_t* out) {
    // The halves pack apart: pixels 0 2 4 6 in the low one, 1 3 5 7 in the high one.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        const __m256i p =
            _mm256_packs_epi32(Columns(m, at, weights, x), Columns(m, at, weights, x + 2));
        const __m256i q =
            _mm256_packs_epi32(Columns(m, at, weights, x + 4), Columns(m, at, weights, x + 6));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                            _mm256_permutevar8x32_epi32(_mm256_packus_epi16(p, q), order));
    }
    ResampleTail(m, at, weights, x, w, out);
}

struct Kernels {
    void (*mix)(const uint8_t*, const uint8_t*, size_t, int, uint16_t*);
    void (*resample)(const uint16_t*, const int*, const int*, int, uint32_t*);
};

const Kernels& KernelsFor(StretchPath path) {
    static const Kernels sse2{MixSse2, ResampleSse2}, avx2{MixAvx2, ResampleAvx2};
    static const bool hasAvx2 = __builtin_cpu_supports("avx2");
    return path == StretchPath::Best && hasAvx2 ? avx2 : sse2;
}

}  // namespace

int StretchLinear(SDL_Surface* src, const SDL_Rect& s, SDL_Surface* dst, const SDL_Rect& d,
                  StretchPath path) {
    const Uint32 format = src->format->format;
    const bool mine = format == dst->format->format && src->format->BytesPerPixel == 4 &&
                      format != SDL_PIXELFORMAT_ARGB2101010 && s.x >= 0 && s.y >= 0 && s.w >= 2 &&
                      s.h >= 2 && s.x + s.w <= src->w && s.y + s.h <= src->h && d.x >= 0 &&
                      d.y >= 0 && d.w > 0 && d.h > 0 && d.x + d.w <= dst->w &&
                      d.y + d.h <= dst->h && s.w <= 0xFFFF && s.h <= 0xFFFF && d.w <= 0xFFFF &&
                      d.h <= 0xFFFF && !SDL_MUSTLOCK(src) && !SDL_MUSTLOCK(dst);
    if (!mine) return SDL_SoftStretchLinear(src, &s, dst, &d);
    const Kernels& run = KernelsFor(path);

    // Each output column: its left source pixel (an offset into a mixed row) and its weights
    // (the left one low, the right one high, as the multiply-add pairs them).
    const Axis ax = Scaler(s.w, d.w), ay = Scaler(s.h, d.h);
    std::vector<int> at(size_t(d.w));
    std::vector<int> weights(size_t(d.w));
    for (int x = 0; x < d.w; ++x) {
        int index = 0, f = 0;
        if (x >= d.w - ax.rightPad) {
            index = s.w - 2, f = kOne;
        } else if (x >= ax.leftPad) {
            const int fp = ax.start + x * ax.step;
            index = int(uint32_t(fp) >> 16), f = Frac(fp);
        }
        at[size_t(x)] = index * 4;
        weights[size_t(x)] = f << 16 | (kOne - f);
    }

    std::vector<uint16_t> mixed(size_t(s.w) * 4);
    const auto* base =
        static_cast<const uint8_t*>(src->pixels) + size_t(s.y) * src->pitch + size_t(s.x) * 4;
    for (int y = 0; y < d.h; ++y) {
        int r0 = 0, f = 0, r1 = 0;
        if (y < ay.leftPad) {
            // the first row, unmixed
        } else if (y > d.h - 1 - ay.rightPad) {
            r0 = r1 = s.h - 1;
        } else {
            const int fp = ay.start + y * ay.step;
            r0 = int(uint32_t(fp) >> 16), r1 = r0 + 1, f = Frac(fp);
        }
        run.mix(base + size_t(r0) * src->pitch, base + size_t(r1) * src->pitch, size_t(s.w) * 4, f,
                mixed.data());
        run.resample(mixed.data(), at.data(), weights.data(), d.w,
                     reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) +
                                                 size_t(d.y + y) * dst->pitch) +
                         d.x);
    }
    return 0;
}

#else

int StretchLinear(SDL_Surface* src, const SDL_Rect& s, SDL_Surface* dst, const SDL_Rect& d,
                  StretchPath) {
    return SDL_SoftStretchLinear(src, &s, dst, &d);
}

#endif

}  // namespace velmora::sdl
