/*
 * Runs the three blends on 4 pixels a step with SSE2 or 8 with AVX2, from one macro body expanded
 * once for each instruction set. A row goes through whole vectors first: bytes are widened to
 * 16-bit lanes, blended and packed back, and the pixels left over go to the scalar Tail functions.
 * SimdKernels is the only way in and hands out a table only after asking the processor. A change
 * to the arithmetic must be made in the scalar loops too, since one row can pass through both.
 */
#include "BlendSimd.h"

// x86 only; any other target (WebAssembly, ARM) takes the scalar kernels.
#if (defined(__x86_64__) || defined(__i386__)) && !defined(__EMSCRIPTEN__)
#define VELMORA_BLEND_X86 1
#include <immintrin.h>
#endif

namespace velmora::sdl::blend {

#ifdef VELMORA_BLEND_X86
namespace {

// Each kernel works on 16-bit lanes, two pixels to 128 bits, with the same steps as the scalar
// one: x * y >> 8 for the plain blend, (x + 1 + (x >> 8)) >> 8 == x / 255 for every x up to
// 255 * 255 for the modulated one.

#define VELMORA_SIMD_KERNELS(ATTR, V, W, P, LOADU, STOREU, SET1_32, SET1_16, SETA, ZERO, AND,   \
                             ANDNOT, OR, XOR, ADD16, SRLI16, MULLO16, CMPEQ32, UNPACKLO8,       \
                             UNPACKHI8, PACKUS16, SHUFLO, SHUFHI, MOVEMASK, ALLMASK)            \
    ATTR static inline V Div255##W(V x) {                                                       \
        return SRLI16(ADD16(ADD16(x, SET1_16(1)), SRLI16(x, 8)), 8);                            \
    }                                                                                           \
    ATTR static inline V Broadcast##W(V x16) {                                                  \
        return SHUFHI(SHUFLO(x16, 0xff), 0xff);                                                 \
    }                                                                                           \
    ATTR static inline V OverHalf##W(V s16, V d16) {                                            \
        V a = Broadcast##W(s16);                                                                \
        V k = OR(a, SETA);                                                                      \
        V inv = XOR(a, SET1_16(255));                                                           \
        return ADD16(SRLI16(MULLO16(s16, k), 8), SRLI16(MULLO16(d16, inv), 8));                 \
    }                                                                                           \
    ATTR void Over##W(uint32_t* dst, const uint32_t* src, int n) {                              \
        const V amask = SET1_32(int(0xff000000u)), zero = ZERO;                                 \
        int i = 0;                                                                              \
        for (; i + P <= n; i += P) {                                                            \
            V s = LOADU(src + i);                                                               \
            V am = AND(s, amask);                                                               \
            V clear = CMPEQ32(am, zero), solid = CMPEQ32(am, amask);                            \
            if (MOVEMASK(clear) == ALLMASK) continue;                                           \
            if (MOVEMASK(solid) == ALLMASK) {                                                   \
                STOREU(dst + i, s);                                                             \
                continue;                                                                       \
            }                                                                                   \
            V d = LOADU(dst + i);                                                               \
            V r = PACKUS16(OverHalf##W(UNPACKLO8(s, zero), UNPACKLO8(d, zero)),                 \
                           OverHalf##W(UNPACKHI8(s, zero), UNPACKHI8(d, zero)));                \
            r = OR(AND(clear, d), ANDNOT(clear, r));                                            \
            r = OR(AND(solid, s), ANDNOT(solid, r));                                            \
            STOREU(dst + i, r);                                                                 \
        }                                                                                       \
        OverTail(dst + i, src + i, n - i);                                                      \
    }                                                                                           \
    ATTR static inline V ModHalf##W(V s16, V d16, V m16) {                                      \
        V sm = Div255##W(MULLO16(s16, m16));                                                    \
        V sa = Broadcast##W(sm);                                                                \
        V sp = Div255##W(MULLO16(sm, OR(sa, SETA)));                                            \
        return ADD16(sp, Div255##W(MULLO16(XOR(sa, SET1_16(255)), d16)));                       \
    }                                                                                           \
    ATTR void OverModulated##W(uint32_t* dst, const uint32_t* src, int n, uint32_t mod) {       \
        const V zero = ZERO;                                                                    \
        const V m16 = UNPACKLO8(SET1_32(int(mod)), zero);                                       \
        int i = 0;                                                                              \
        for (; i + P <= n; i += P) {                                                            \
            V s = LOADU(src + i), d = LOADU(dst + i);                                           \
            STOREU(dst + i, PACKUS16(ModHalf##W(UNPACKLO8(s, zero), UNPACKLO8(d, zero), m16),   \
                                     ModHalf##W(UNPACKHI8(s, zero), UNPACKHI8(d, zero), m16))); \
        }                                                                                       \
        OverModulatedTail(dst + i, src + i, n - i, mod);                                        \
    }                                                                                           \
    ATTR void Fill##W(uint32_t* dst, int n, uint32_t inva, uint32_t add) {                      \
        const V zero = ZERO, k = SET1_16(short(inva));                                          \
        const V add16 = UNPACKLO8(SET1_32(int(add)), zero);                                     \
        int i = 0;                                                                              \
        for (; i + P <= n; i += P) {                                                            \
            V d = LOADU(dst + i);                                                               \
            V lo = ADD16(Div255##W(MULLO16(UNPACKLO8(d, zero), k)), add16);                     \
            V hi = ADD16(Div255##W(MULLO16(UNPACKHI8(d, zero), k)), add16);                     \
            STOREU(dst + i, PACKUS16(lo, hi));                                                  \
        }                                                                                       \
        FillTail(dst + i, n - i, inva, add);                                                    \
    }

// The attribute turns the instruction set on for one function, so the file needs no compiler flag
// for it. The small helpers must carry it as well, or the compiler refuses to inline the
// intrinsics into them.
#define VELMORA_SSE2 __attribute__((target("sse2")))
#define VELMORA_AVX2 __attribute__((target("avx2")))

// Unaligned, because a row may start at any pixel of a surface: BlendFill moves its pointer by
// in.x pixels, which gives a multiple of 4 bytes but not of 16.
VELMORA_SSE2 static inline __m128i Load128(const uint32_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
VELMORA_SSE2 static inline void Store128(uint32_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}
VELMORA_AVX2 static inline __m256i Load256(const uint32_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
// Memory order is kept without any permute, although AVX2 unpacks, shuffles and packs inside each
// 128-bit half. The low unpack takes pixels 0, 1, 4, 5 and the high one 2, 3, 6, 7; the pack then
// puts them back as 0 to 7.
VELMORA_AVX2 static inline void Store256(uint32_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// Over needs its two masks for exact results: at alpha 255 the sum would turn a source byte 255
// into 254, and at alpha 0 a target byte 200 into 199. The set_epi16 lists run from the highest
// lane down, so 255 falls on the alpha lanes, 3 and 7 of each half; OR gives those the weight 255
// while colours keep the pixel's alpha, and XOR with 255 gives 255 - alpha. Products reach at most
// 65025, so their low 16 bits are the whole value, and the sum in Div255 peaks at 65025 + 1 + 254
// = 65280, which still fits.
VELMORA_SIMD_KERNELS(VELMORA_SSE2, __m128i, Sse2, 4, Load128, Store128, _mm_set1_epi32,
                     _mm_set1_epi16, _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0), _mm_setzero_si128(),
                     _mm_and_si128, _mm_andnot_si128, _mm_or_si128, _mm_xor_si128, _mm_add_epi16,
                     _mm_srli_epi16, _mm_mullo_epi16, _mm_cmpeq_epi32, _mm_unpacklo_epi8,
                     _mm_unpackhi_epi8, _mm_packus_epi16, _mm_shufflelo_epi16, _mm_shufflehi_epi16,
                     _mm_movemask_epi8, 0xffff)

VELMORA_SIMD_KERNELS(VELMORA_AVX2, __m256i, Avx2, 8, Load256, Store256, _mm256_set1_epi32,
                     _mm256_set1_epi16,
                     _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0),
                     _mm256_setzero_si256(), _mm256_and_si256, _mm256_andnot_si256, _mm256_or_si256,
                     _mm256_xor_si256, _mm256_add_epi16, _mm256_srli_epi16, _mm256_mullo_epi16,
                     _mm256_cmpeq_epi32, _mm256_unpacklo_epi8, _mm256_unpackhi_epi8,
                     _mm256_packus_epi16, _mm256_shufflelo_epi16, _mm256_shufflehi_epi16,
                     _mm256_movemask_epi8, -1)

constexpr Kernels kSse2{OverSse2, OverModulatedSse2, FillSse2};
// The table only holds addresses, so it may exist on a processor without AVX2, but its kernels
// must not be called there. For n = 11 they do one step of 8 and leave 3 pixels to the tail.
constexpr Kernels kAvx2{OverAvx2, OverModulatedAvx2, FillAvx2};

}  // namespace
#endif

// The tables have static storage, so a caller may keep the result for the whole run, as Best does.
const Kernels* SimdKernels(Path p) {
#ifdef VELMORA_BLEND_X86
    // Each path is tested by itself: a processor with AVX2 still gives the SSE2 table when asked
    // for it, so the paths can be compared on one machine.
    if (p == Path::Sse2 && __builtin_cpu_supports("sse2")) return &kSse2;
    if (p == Path::Avx2 && __builtin_cpu_supports("avx2")) return &kAvx2;
#endif
    (void)p;
    // Path::Scalar ends here too; KernelsFor answers null with the scalar table.
    return nullptr;
}

}  // namespace velmora::sdl::blend
