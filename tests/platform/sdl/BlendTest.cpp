// Our blend draws every 1:1 copy of the software frame, so each of its paths must give what SDL's
// own blit gives, byte for byte: the reference pictures depend on it.
#include "platform/sdl/Blend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace velmora::sdl {
namespace {

using Pixels = std::vector<uint32_t>;

// Rows of 1..40 pixels (every vector width and tail) at every source alpha, random colours
// under and over, and a start off the vectors' alignment.
struct Rows {
    std::vector<Pixels> src, dst;
    explicit Rows(unsigned seed) {
        std::mt19937 random(seed);
        for (int a = 0; a < 256; ++a) {
            Pixels s(1 + a % 40 + 1), d(s.size());
            for (size_t i = 0; i < s.size(); ++i)
                s[i] = (random() & 0xffffffu) | uint32_t(a) << 24, d[i] = random();
            src.push_back(s), dst.push_back(d);
        }
    }
};

// SDL's software blit of src over dst with this colour and alpha modulation.
Pixels SdlBlit(const Pixels& src, Pixels dst, uint32_t mod) {
    int n = int(src.size());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(src.data()), n, 1, 32,
                                                        n * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* d =
        SDL_CreateRGBSurfaceWithFormatFrom(dst.data(), n, 1, 32, n * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceColorMod(s, mod >> 16 & 255, mod >> 8 & 255, mod & 255);
    SDL_SetSurfaceAlphaMod(s, mod >> 24);
    SDL_BlitSurface(s, nullptr, d, nullptr);
    SDL_FreeSurface(s), SDL_FreeSurface(d);
    return dst;
}

Pixels Ours(const blend::Kernels& k, const Pixels& src, Pixels dst, uint32_t mod, int offset) {
    // The same pixels at an offset into a larger row, so no load is aligned by chance.
    Pixels s(offset), d(offset);
    s.insert(s.end(), src.begin(), src.end()), d.insert(d.end(), dst.begin(), dst.end());
    if (mod == 0xffffffffu)
        k.over(d.data() + offset, s.data() + offset, int(src.size()));
    else
        k.overModulated(d.data() + offset, s.data() + offset, int(src.size()), mod);
    return Pixels(d.begin() + offset, d.end());
}

const uint32_t kMods[] = {0xffffffffu, 0x80ffffffu, 0xffc02060u, 0x01ff00ffu,
                          0xfe7f7f7fu, 0x00ffffffu, 0xff000000u, 0xc8ff80ffu};

TEST(Blend, ThisMachineHasTheScalarPathAndOnlyPathsItCanRun) {
    std::vector<blend::Path> paths = blend::Available();
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.front(), blend::Path::Scalar);
#if defined(__x86_64__)
    EXPECT_NE(std::find(paths.begin(), paths.end(), blend::Path::Sse2), paths.end());
    EXPECT_EQ(std::find(paths.begin(), paths.end(), blend::Path::Avx2) != paths.end(),
              bool(__builtin_cpu_supports("avx2")));
#endif
}

TEST(Blend, EveryPathEqualsTheScalarOneAtEveryAlpha) {
    Rows rows(11);
    const blend::Kernels& scalar = blend::KernelsFor(blend::Path::Scalar);
    for (blend::Path path : blend::Available()) {
        const blend::Kernels& k = blend::KernelsFor(path);
        for (uint32_t mod : kMods)
            for (size_t a = 0; a < rows.src.size(); ++a)
                for (int offset : {0, 1, 3}) {
                    Pixels want = Ours(scalar, rows.src[a], rows.dst[a], mod, 0);
                    ASSERT_EQ(Ours(k, rows.src[a], rows.dst[a], mod, offset), want)
                        << blend::Name(path) << " alpha " << a << " mod " << std::hex << mod
                        << " offset " << offset;
                }
    }
}

TEST(Blend, EveryPathFillsAsTheScalarOneAtEveryAlpha) {
    Rows rows(13);
    const blend::Kernels& scalar = blend::KernelsFor(blend::Path::Scalar);
    std::mt19937 random(17);
    for (blend::Path path : blend::Available())
        for (uint32_t a = 0; a < 256; ++a) {
            // The colour premultiplied by alpha, as the fill gets it.
            uint32_t add = a << 24;
            for (int shift = 0; shift < 24; shift += 8)
                add |= (random() & 255) * a / 255 << shift;
            Pixels want = rows.dst[a], got = rows.dst[a];
            scalar.fill(want.data(), int(want.size()), 255 - a, add);
            blend::KernelsFor(path).fill(got.data() + 1, int(got.size()) - 1, 255 - a, add);
            got[0] = want[0] = 0;  // the second starts a pixel in, off the alignment
            ASSERT_EQ(got, want) << blend::Name(path) << " alpha " << a;
        }
}

TEST(Blend, EveryPathEqualsSdlsBlitAtEveryAlphaAndModulation) {
    Rows rows(5);
    for (blend::Path path : blend::Available())
        for (uint32_t mod : kMods)
            for (size_t a = 0; a < rows.src.size(); ++a)
                ASSERT_EQ(Ours(blend::KernelsFor(path), rows.src[a], rows.dst[a], mod, 0),
                          SdlBlit(rows.src[a], rows.dst[a], mod))
                    << blend::Name(path) << " alpha " << a << " mod " << std::hex << mod;
}

TEST(Blend, EveryModulationOfOneAlphaEqualsSdlsBlit) {
    // Each colour and alpha modulation value, so no step of the division by 255 is missed.
    std::mt19937 random(3);
    Pixels src(19), dst(19);
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = random(), dst[i] = random();
    for (blend::Path path : blend::Available())
        for (uint32_t m = 0; m < 256; ++m) {
            uint32_t mod = m << 24 | (255 - m) << 16 | m << 8 | (m * 7 & 255);
            if (mod == 0xffffffffu) continue;
            ASSERT_EQ(Ours(blend::KernelsFor(path), src, dst, mod, 1), SdlBlit(src, dst, mod))
                << blend::Name(path) << " mod " << std::hex << mod;
        }
}

}  // namespace
}  // namespace velmora::sdl
