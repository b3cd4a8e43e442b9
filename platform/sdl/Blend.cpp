/*
 * Blends rows of 32-bit pixels one channel at a time and picks the set of kernels that callers
 * get. Available lists the paths with the widest last, KernelsFor turns a path into its table, and
 * Best keeps the last one for the rest of the run. The Tail functions lend the scalar loops to the
 * vector kernels, so both must give the same bytes.
 */
#include "Blend.h"

#include <cstring>

#include "BlendSimd.h"

namespace velmora::sdl::blend {

namespace {

inline uint32_t Div255(uint32_t x) {
    return x / 255;
}

void OverScalar(uint32_t* dst, const uint32_t* src, int n) {
    for (int i = 0; i < n; ++i) {
        uint32_t s = src[i], a = s >> 24;
        if (a == 0) continue;
        if (a == 255) {
            dst[i] = s;
            continue;
        }
        uint32_t d = dst[i], out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            uint32_t sc = s >> shift & 255, dc = d >> shift & 255;
            uint32_t k = shift == 24 ? 255 : a;  // the alpha byte keeps its own weight
            // Both products are cut before the sum: source 200 at alpha 128 over 100 gives 100 +
            // 49 = 149. An opaque target under that alpha ends at 127 + 126 = 253.
            out |= ((sc * k >> 8) + (dc * (255 - a) >> 8)) << shift;
        }
        dst[i] = out;
    }
}

void OverModulatedScalar(uint32_t* dst, const uint32_t* src, int n, uint32_t mod) {
    uint32_t ma = mod >> 24;
    for (int i = 0; i < n; ++i) {
        uint32_t s = src[i], d = dst[i];
        uint32_t sa = Div255((s >> 24) * ma), out = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            uint32_t sc = Div255((s >> shift & 255) * (mod >> shift & 255));
            sc = Div255(sc * sa);  // exact for sa == 255, so no test for it
            // No carry into the next byte: the first part is at most sa, the second at most 255 -
            // sa.
            out |= (sc + Div255((255 - sa) * (d >> shift & 255))) << shift;
        }
        dst[i] = out | (sa + Div255((255 - sa) * (d >> 24))) << 24;
    }
}

// Each byte of add must be at most 255 - inva, or the sum spills into the next channel.
void FillScalar(uint32_t* dst, int n, uint32_t inva, uint32_t add) {
    for (int i = 0; i < n; ++i) {
        uint32_t d = dst[i], out = 0;
        for (int shift = 0; shift < 32; shift += 8)
            out |= (Div255((d >> shift & 255) * inva) + (add >> shift & 255)) << shift;
        dst[i] = out;
    }
}

constexpr Kernels kScalar{OverScalar, OverModulatedScalar, FillScalar};

}  // namespace

void OverTail(uint32_t* dst, const uint32_t* src, int n) {
    OverScalar(dst, src, n);
}

void OverModulatedTail(uint32_t* dst, const uint32_t* src, int n, uint32_t mod) {
    OverModulatedScalar(dst, src, n, mod);
}

void FillTail(uint32_t* dst, int n, uint32_t inva, uint32_t add) {
    FillScalar(dst, n, inva, add);
}

const char* Name(Path p) {
    switch (p) {
        case Path::Scalar:
            return "scalar";
        case Path::Sse2:
            return "sse2";
        case Path::Avx2:
            return "avx2";
    }
    return "?";
}

std::vector<Path> Available() {
    std::vector<Path> paths{Path::Scalar};
    if (SimdKernels(Path::Sse2)) paths.push_back(Path::Sse2);
    if (SimdKernels(Path::Avx2)) paths.push_back(Path::Avx2);
    return paths;
}

const Kernels& KernelsFor(Path p) {
    const Kernels* k = SimdKernels(p);
    return k ? *k : kScalar;
}

const Kernels& Best() {
    // The scalar entry keeps the list from being empty, so back() is valid on any processor.
    static const Kernels& best = KernelsFor(Available().back());
    return best;
}

void Copy(uint32_t* dst, const uint32_t* src, int n) {
    std::memcpy(dst, src, size_t(n) * 4);
}

}  // namespace velmora::sdl::blend
