// The renderer's linear stretch must give SDL_SoftStretchLinear's bytes: every scaled picture,
// and so every reference picture, depends on it.
#include "platform/sdl/Stretch.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace velmora::sdl {
namespace {

// A surface over its own pixels, rows padded past the width, filled with random bytes.
struct Surface {
    std::vector<uint32_t> pixels;
    SDL_Surface* s = nullptr;
    Surface(int w, int h, int pad, std::mt19937& random) : pixels(size_t(w + pad) * h) {
        for (auto& p : pixels)
            p = random();
        s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, (w + pad) * 4,
                                               SDL_PIXELFORMAT_ARGB8888);
    }
    ~Surface() { SDL_FreeSurface(s); }
};

TEST(Stretch, GivesSdlsLinearStretchByteForByteOnEveryPath) {
    struct Case {
        SDL_Rect from;  // in a source of from.x + from.w + 3 by from.y + from.h + 2
        SDL_Rect to;    // in a target of to.x + to.w + 1 by to.y + to.h + 4
    } cases[] = {
        {{0, 0, 1280, 2272}, {0, 0, 1080, 1920}},  // the background onto a phone screen
        {{0, 0, 1280, 2272}, {0, 0, 2160, 3840}},  // and onto a 4K one
        {{5, 3, 7, 5}, {2, 1, 13, 11}},            // up, from inside a larger picture
        {{0, 0, 3, 3}, {0, 0, 2, 2}},
        {{1, 1, 2, 2}, {0, 0, 1, 1}},      // the smallest source it does itself
        {{0, 0, 2, 9}, {3, 0, 40, 3}},     // wider, lower
        {{4, 0, 97, 61}, {0, 7, 96, 62}},  // one pixel off each way
        {{0, 0, 64, 64}, {0, 0, 64, 64}},  // the same size
        {{0, 0, 1, 6}, {0, 0, 5, 4}},      // one column, one row: SDL's
        {{0, 0, 6, 1}, {0, 0, 4, 5}},
    };
    std::mt19937 random(7);
    for (StretchPath path : {StretchPath::Best, StretchPath::Sse2})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << (path == StretchPath::Best ? "best " : "sse2 ") << c.from.w << "x"
                         << c.from.h << " -> " << c.to.w << "x" << c.to.h);
            Surface src(c.from.x + c.from.w, c.from.y + c.from.h + 2, 3, random);
            Surface ours(c.to.x + c.to.w + 1, c.to.y + c.to.h + 4, 0, random);
            Surface sdls(ours.s->w, ours.s->h, 0, random);
            sdls.pixels = ours.pixels;
            ASSERT_EQ(StretchLinear(src.s, c.from, ours.s, c.to, path), 0) << SDL_GetError();
            SDL_Rect from = c.from, to = c.to;
            ASSERT_EQ(SDL_SoftStretchLinear(src.s, &from, sdls.s, &to), 0) << SDL_GetError();
            size_t differ = 0;
            for (size_t i = 0; i < ours.pixels.size(); ++i)
                differ += ours.pixels[i] != sdls.pixels[i];
            EXPECT_EQ(differ, 0u);
        }
}

}  // namespace
}  // namespace velmora::sdl
