/*
 * Resizes images with bilinear filtering, whole or cut into nine slices. Each output row takes two
 * passes: two source rows are mixed by their vertical weights into a 16-bit row, then each output
 * pixel is mixed from two neighbours in that row. With SSE2 the passes are our own kernels, picked
 * for the CPU, and what they cannot take goes to SDL's stretch. A nine-slice comes from a whole
 * surface, part by part, or from source rows fetched in order with only the last two kept; where
 * that cannot work, the rows are gathered into a surface first.
 */
#include "Stretch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace velmora::sdl {

#if defined(__SSE2__)

namespace {

// Weights are in 1/128ths; positions in 16.16 fixed point.
constexpr int kOne = 128;

// One direction of a stretch. The first leftPad outputs take the first source pixel alone, the
// last rightPad ones the last pixel alone, and those between mix two neighbours.
struct Axis {
    int start = 0, step = 0, leftPad = 0, rightPad = 0;
};

// Where the first output pixel's centre falls in the source, the step, and how many output
// pixels at each end lie outside the source's outer pixel centres: SDL's own rounding.
Axis Scaler(int srcN, int dstN) {
    // 2 pixels stretched to 4 give step 0x8000 and start -0x4000. The positions are then -0.25,
    // 0.25, 0.75 and 1.25, so one output is padded at each end and the middle two lie between
    // pixels 0 and 1.
    Axis a;
    a.step = int((uint32_t(srcN) << 16) / uint32_t(dstN));
    const int half = 1 << 15;
    const int64_t low = int64_t(a.step) * (half & 0xFFFF);
    a.start = int((low + 0x8000) >> 16) - half;
    int fp = a.start;
    // A position past srcN - 2 has no right neighbour to mix with, so it counts as padding.
    for (int i = 0; i < dstN; ++i, fp += a.step) {
        if (fp < 0)
            ++a.leftPad;
        else if (int(uint32_t(fp) >> 16) > srcN - 2)
            ++a.rightPad;
    }
    return a;
}

// The top 7 of the 16 fraction bits: 0x4000, a quarter, gives 32 of 128. The lower bits are
// dropped, not rounded.
int Frac(int fp) {
    return int(uint32_t(fp >> 9) & (kOne - 1));
}

// Both source rows mixed once for an output row: at most 255 * 128, so no sum is cut.
inline uint16_t MixOne(const uint8_t* a, const uint8_t* b, size_t k, int f) {
    return uint16_t(a[k] * (kOne - f) + b[k] * f);
}

__attribute__((target("sse2"))) void MixSse2(const uint8_t* a, const uint8_t* b, size_t n, int f,
                                             uint16_t* m) {
    // The low 16 bits of a product are all of it, since 255 * 128 = 32640. That also fits a signed
    // 16-bit value, which the multiply-add in Column needs.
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
    // The bytes past the last full 16: a row of 5 pixels is 20 bytes, 16 mixed above and 4 here.
    for (; k < n; ++k)
        m[k] = MixOne(a, b, k, f);
}

// A pixel's four mixed channels next to its right neighbour's, then one multiply-add with the
// column's weights and SDL's final shift.
__attribute__((target("sse2"))) inline __m128i Column(const uint16_t* m, int at, int weights) {
    // Loads eight values, this pixel and the next, so one whole pixel must follow `at`.
    // ColumnWeights sees to that by going no further than pixel sw - 2.
    const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m + at));
    const __m128i pairs = _mm_unpacklo_epi16(q, _mm_srli_si128(q, 8));
    // Row and column weights add 7 bits each, hence the shift by 14: a full channel is 255 * 128 *
    // 128 >> 14 = 255 again.
    return _mm_srli_epi32(_mm_madd_epi16(pairs, _mm_set1_epi32(weights)), 14);
}

// One pixel at a time from x on, for the columns left when the width is no multiple of the 4 or 8
// done at once. The packs only narrow: a channel is at most 255 by now, so nothing is clipped.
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

// The same sums as MixSse2, with 16 bytes widened into one register, so both leave the same values
// in m.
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

// The two passes for one instruction set: mix fills the 16-bit row that resample then reads. Both
// sets do the same integer sums, so the choice changes speed and not pixels.
struct Kernels {
    void (*mix)(const uint8_t*, const uint8_t*, size_t, int, uint16_t*);
    void (*resample)(const uint16_t*, const int*, const int*, int, uint32_t*);
};

// The CPU is asked once. The AVX2 pair is handed out only when the CPU has it, as its instructions
// would fault elsewhere.
const Kernels& KernelsFor(StretchPath path) {
    static const Kernels sse2{MixSse2, ResampleSse2}, avx2{MixAvx2, ResampleAvx2};
    static const bool hasAvx2 = __builtin_cpu_supports("avx2");
    return path == StretchPath::Best && hasAvx2 ? avx2 : sse2;
}

// Each output column: its left source pixel (an offset into a mixed row) and its weights (the
// left one low, the right one high, as the multiply-add pairs them).
struct ColumnWeights {
    // `at` counts 16-bit values, four to a pixel. Both depend on the widths alone, so one set
    // serves every row of a stretch.
    std::vector<int> at, weights;
    ColumnWeights(int sw, int dw) : at(size_t(dw)), weights(size_t(dw)) {
        const Axis ax = Scaler(sw, dw);
        for (int x = 0; x < dw; ++x) {
            int index = 0, f = 0;
            if (x >= dw - ax.rightPad) {
                // Full weight on the right one of the last two pixels gives the last pixel while
                // the pair read stays inside the row; starting at sw - 1 would read past its end.
                // Hence sw must be at least 2.
                index = sw - 2, f = kOne;
            } else if (x >= ax.leftPad) {
                const int fp = ax.start + x * ax.step;
                index = int(uint32_t(fp) >> 16), f = Frac(fp);
            }
            at[size_t(x)] = index * 4;
            // For 2 pixels to 4, the (left, right) weights come out as (128, 0), (96, 32), (32,
            // 96) and (0, 128).
            weights[size_t(x)] = f << 16 | (kOne - f);
        }
    }
};

// The two source rows output row y mixes (r0 <= r1, never going back as y grows) and the second
// one's weight.
struct RowPair {
    int r0 = 0, r1 = 0, f = 0;
};

RowPair RowsFor(const Axis& ay, int y, int sh, int dh) {
    RowPair p;
    if (y < ay.leftPad) {
        // the first row, unmixed
    } else if (y > dh - 1 - ay.rightPad) {
        // Unlike a column, a row may be paired with itself, so the last one is simply mixed with
        // itself at weight 0.
        p.r0 = p.r1 = sh - 1;
    } else {
        const int fp = ay.start + y * ay.step;
        p.r0 = int(uint32_t(fp) >> 16), p.r1 = p.r0 + 1, p.f = Frac(fp);
    }
    return p;
}

// Rows are stepped by pitch, in bytes, as they may be padded; x counts pixels.
uint32_t* RowOf(SDL_Surface* dst, int y, int x) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) +
                                       size_t(y) * dst->pitch) +
           x;
}

// The kernels mix byte by byte, which 10-bit channels would not survive, and write to the pixels
// directly, so the surface must need no lock.
bool Ours(const SDL_Surface* dst) {
    return dst->format->BytesPerPixel == 4 && dst->format->format != SDL_PIXELFORMAT_ARGB2101010 &&
           !SDL_MUSTLOCK(dst);
}

}  // namespace

int StretchLinear(SDL_Surface* src, const SDL_Rect& s, SDL_Surface* dst, const SDL_Rect& d,
                  StretchPath path) {
    // The kernels neither clip nor convert, so both rectangles must lie inside their surfaces and
    // the formats must match. A source side of 1 has no pair to mix, and sides up to 0xFFFF keep
    // the shift to 16.16 within 32 bits. The rest goes to SDL.
    const bool mine = src->format->format == dst->format->format && Ours(dst) && s.x >= 0 &&
                      s.y >= 0 && s.w >= 2 && s.h >= 2 && s.x + s.w <= src->w &&
                      s.y + s.h <= src->h && d.x >= 0 && d.y >= 0 && d.w > 0 && d.h > 0 &&
                      d.x + d.w <= dst->w && d.y + d.h <= dst->h && s.w <= 0xFFFF &&
                      s.h <= 0xFFFF && d.w <= 0xFFFF && d.h <= 0xFFFF && !SDL_MUSTLOCK(src);
    if (!mine) return SDL_SoftStretchLinear(src, &s, dst, &d);
    const Kernels& run = KernelsFor(path);
    const ColumnWeights cols(s.w, d.w);
    const Axis ay = Scaler(s.h, d.h);
    std::vector<uint16_t> mixed(size_t(s.w) * 4);
    const auto* base =
        static_cast<const uint8_t*>(src->pixels) + size_t(s.y) * src->pitch + size_t(s.x) * 4;
    for (int y = 0; y < d.h; ++y) {
        const RowPair p = RowsFor(ay, y, s.h, d.h);
        run.mix(base + size_t(p.r0) * src->pitch, base + size_t(p.r1) * src->pitch, size_t(s.w) * 4,
                p.f, mixed.data());
        run.resample(mixed.data(), cols.at.data(), cols.weights.data(), d.w,
                     RowOf(dst, d.y + y, d.x));
    }
    return 0;
}

namespace {

// One slice's part of the streamed stretch.
struct SliceJob {
    // Copy is for a slice drawn at its source size.
    enum Kind { Scale, Copy, Small } kind = Scale;
    SDL_Rect s{}, d{};
    // Scale: its columns, rows and the next output row to write.
    std::unique_ptr<ColumnWeights> cols;
    Axis ay;
    int next = 0;
    // Small (a source narrower or lower than two pixels, which SDL stretches): its pixels.
    SDL_Surface* gathered = nullptr;
    // Covers the early returns of StreamSlices too. Jobs are held by pointer, since a copied job
    // would free the same surface twice.
    ~SliceJob() {
        if (gathered) SDL_FreeSurface(gathered);
    }
};

// Edges may be equal, which makes an empty slice, but may not go back. So no slice has a negative
// size and no two overlap.
bool Ordered(const int e[4], int n) {
    return e[0] >= 0 && e[0] <= e[1] && e[1] <= e[2] && e[2] <= e[3] && e[3] <= n && n <= 0xFFFF;
}

// Our kernels do it all: slices that do not overlap, in a target of ours.
bool Streams(int sw, int sh, const Slices& sl, const SDL_Surface* dst) {
    return Ours(dst) && Ordered(sl.xs, sw) && Ordered(sl.ys, sh) && Ordered(sl.xd, dst->w) &&
           Ordered(sl.yd, dst->h);
}

// Reads the sh rows once each, top to bottom, and writes whatever each one completes. Rows must be
// sw pixels in dst's own format, as they are copied and mixed unconverted. When it returns false,
// dst may be partly written.
bool StreamSlices(int sw, int sh, const NextRow& next, const Slices& sl, SDL_Surface* dst,
                  StretchPath path) {
    const Kernels& run = KernelsFor(path);
    std::vector<std::unique_ptr<SliceJob>> jobs;
    int widest = 0;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            SDL_Rect s{sl.xs[i], sl.ys[j], sl.xs[i + 1] - sl.xs[i], sl.ys[j + 1] - sl.ys[j]};
            SDL_Rect d{sl.xd[i], sl.yd[j], sl.xd[i + 1] - sl.xd[i], sl.yd[j + 1] - sl.yd[j]};
            if (d.w <= 0 || d.h <= 0) continue;
            // Nothing to show here, so the area is cleared. Slices do not overlap on this path, so
            // clearing one cannot harm another.
            if (s.w <= 0 || s.h <= 0) {
                SDL_FillRect(dst, &d, 0);
                continue;
            }
            auto job = std::make_unique<SliceJob>();
            job->s = s, job->d = d;
            // Tested before the small case, so a border one pixel wide that keeps its size is
            // copied and needs no surface.
            if (s.w == d.w && s.h == d.h) {
                job->kind = SliceJob::Copy;
            } else if (s.w < 2 || s.h < 2) {
                job->kind = SliceJob::Small;
                job->gathered =
                    SDL_CreateRGBSurfaceWithFormat(0, s.w, s.h, 32, dst->format->format);
                if (!job->gathered) return false;
            } else {
                job->cols = std::make_unique<ColumnWeights>(s.w, d.w);
                job->ay = Scaler(s.h, d.h);
                widest = std::max(widest, s.w);
            }
            jobs.push_back(std::move(job));
        }
    // The last two rows read: row r lives in ring[r % 2].
    std::vector<uint8_t> ring[2] = {std::vector<uint8_t>(size_t(sw) * 4),
                                    std::vector<uint8_t>(size_t(sw) * 4)};
    std::vector<uint16_t> mixed(size_t(widest) * 4);
    for (int r = 0; r < sh; ++r) {
        // This overwrites row r - 2, which no output row still needs.
        if (!next(ring[r % 2].data())) return false;
        for (auto& job : jobs) {
            const SDL_Rect &s = job->s, &d = job->d;
            if (r < s.y || r >= s.y + s.h) continue;
            const uint8_t* row = ring[r % 2].data() + size_t(s.x) * 4;
            if (job->kind == SliceJob::Copy) {
                std::memcpy(RowOf(dst, d.y + r - s.y, d.x), row, size_t(s.w) * 4);
            } else if (job->kind == SliceJob::Small) {
                SDL_Surface* g = job->gathered;
                std::memcpy(static_cast<uint8_t*>(g->pixels) + size_t(r - s.y) * g->pitch, row,
                            size_t(s.w) * 4);
                // The stretch waits for the slice's last row, when all its pixels are gathered.
                SDL_Rect all{0, 0, s.w, s.h}, to = d;
                if (r == s.y + s.h - 1 && SDL_SoftStretchLinear(g, &all, dst, &to) != 0)
                    return false;
            } else {
                // Every output row whose second source row has come: its first one is this row
                // or the one before, both in the ring.
                for (; job->next < d.h; ++job->next) {
                    // A slice of 2 rows drawn as 4: source row 0 completes output row 0 only, as
                    // the next needs row 1; source row 1 then completes the other three.
                    const RowPair p = RowsFor(job->ay, job->next, s.h, d.h);
                    if (s.y + p.r1 > r) break;
                    run.mix(ring[(s.y + p.r0) % 2].data() + size_t(s.x) * 4,
                            ring[(s.y + p.r1) % 2].data() + size_t(s.x) * 4, size_t(s.w) * 4, p.f,
                            mixed.data());
                    run.resample(mixed.data(), job->cols->at.data(), job->cols->weights.data(), d.w,
                                 RowOf(dst, d.y + job->next, d.x));
                }
            }
        }
    }
    return true;
}

}  // namespace

#else

// SDL does every stretch here, so the path makes no difference.
int StretchLinear(SDL_Surface* src, const SDL_Rect& s, SDL_Surface* dst, const SDL_Rect& d,
                  StretchPath) {
    return SDL_SoftStretchLinear(src, &s, dst, &d);
}

#endif

void StretchPart(SDL_Surface* src, SDL_Rect s, SDL_Surface* dst, SDL_Rect d, StretchPath path) {
    // Slice edges that cross give negative sizes; such a part is skipped like an empty one.
    if (s.w <= 0 || s.h <= 0 || d.w <= 0 || d.h <= 0) return;
    if (s.w == d.w && s.h == d.h) {
        // A 1:1 part is a plain copy. Blending is off for it, or pixels with alpha would mix with
        // what dst holds instead of replacing it; the source's own mode is put back afterwards.
        SDL_BlendMode old;
        SDL_GetSurfaceBlendMode(src, &old);
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(src, &s, dst, &d);
        SDL_SetSurfaceBlendMode(src, old);
    } else {
        StretchLinear(src, s, dst, d, path);
    }
}

void StretchSlices(SDL_Surface* src, const Slices& sl, SDL_Surface* dst, StretchPath path) {
    // The parts with no source pixels are cleared first, so a slice drawn over one keeps its
    // pixels.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            SDL_Rect d{sl.xd[i], sl.yd[j], sl.xd[i + 1] - sl.xd[i], sl.yd[j + 1] - sl.yd[j]};
            if (d.w > 0 && d.h > 0 && (sl.xs[i + 1] <= sl.xs[i] || sl.ys[j + 1] <= sl.ys[j]))
                SDL_FillRect(dst, &d, 0);
        }
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Later parts overwrite earlier ones. With xd of 0, 6, 4, 10 the middle column is -2
            // wide and skipped, and the right one covers columns 4 and 5 of the left one.
            SDL_Rect s{sl.xs[i], sl.ys[j], sl.xs[i + 1] - sl.xs[i], sl.ys[j + 1] - sl.ys[j]};
            SDL_Rect d{sl.xd[i], sl.yd[j], sl.xd[i + 1] - sl.xd[i], sl.yd[j + 1] - sl.yd[j]};
            StretchPart(src, s, dst, d, path);
        }
}

bool StretchSlicesFromRows(int sw, int sh, const NextRow& next, const Slices& sl, SDL_Surface* dst,
                           StretchPath path) {
    if (sw <= 0 || sh <= 0) return false;
#if defined(__SSE2__)
    if (Streams(sw, sh, sl, dst)) return StreamSlices(sw, sh, next, sl, dst, path);
#endif
    // Else the rows gathered into a whole source: SDL's own stretch on other machines rounds in
    // another order, and overlapping slices are drawn in the order a whole source draws them.
    SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormat(0, sw, sh, 32, dst->format->format);
    // Without a surface the loop below does not run, so next is not called.
    bool ok = whole != nullptr;
    for (int r = 0; ok && r < sh; ++r)
        ok = next(static_cast<uint8_t*>(whole->pixels) + size_t(r) * whole->pitch);
    // dst is touched only once all rows are in, so a failed row leaves it as it was, unlike on the
    // streamed path.
    if (ok) StretchSlices(whole, sl, dst, path);
    if (whole) SDL_FreeSurface(whole);
    return ok;
}

}  // namespace velmora::sdl
