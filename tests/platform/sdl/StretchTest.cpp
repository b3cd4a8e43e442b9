// The renderer's linear stretch must give SDL_SoftStretchLinear's bytes: every scaled picture,
// and so every reference picture, depends on it. A picture stretched from its rows as they are
// decoded must give the bytes of the same picture stretched whole.
#include "platform/sdl/Stretch.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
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

// A nine-slice made from rows that come one at a time equals the one made from the whole source,
// every pixel of the target: slices scaled up and down, copied at their size, one pixel wide or
// high (SDL's), with no source pixels (left clear), overlapping (gathered whole), and a picture
// scaled whole; on both paths.
TEST(Stretch, ASourceComingRowByRowGivesTheWholeSourcesBytes) {
    struct Case {
        const char* name;
        int sw, sh;
        Slices sl;
    } cases[] = {
        // clang-format off
        {"the background, phone", 1280, 2272,
         {{0, 80, 1200, 1280}, {0, 1000, 1972, 2272}, {0, 68, 1012, 1080}, {0, 844, 1667, 1920}}},
        {"the background, 4K", 1280, 2272,
         {{0, 80, 1200, 1280}, {0, 1000, 1972, 2272}, {0, 135, 2025, 2160}, {0, 1688, 3587, 3840}}},
        {"up", 24, 24, {{0, 6, 18, 24}, {0, 6, 18, 24}, {0, 11, 290, 301}, {0, 11, 122, 133}}},
        {"down, rows skipped", 97, 61,
         {{0, 9, 88, 97}, {0, 7, 50, 61}, {0, 2, 18, 20}, {0, 1, 12, 13}}},
        {"corners at their size", 24, 24,
         {{0, 6, 18, 24}, {0, 6, 18, 24}, {0, 6, 94, 100}, {0, 6, 54, 60}}},
        {"one-pixel borders", 24, 10,
         {{0, 1, 23, 24}, {0, 1, 9, 10}, {0, 3, 47, 50}, {0, 2, 38, 40}}},
        {"a one-pixel middle", 9, 30,
         {{0, 4, 5, 9}, {0, 4, 26, 30}, {0, 7, 33, 40}, {0, 6, 55, 61}}},
        {"no source for a border", 20, 20,
         {{0, 0, 20, 20}, {0, 5, 15, 20}, {0, 5, 30, 35}, {0, 7, 33, 40}}},
        {"overlapping", 24, 24, {{0, 6, 18, 24}, {0, 6, 18, 24}, {0, 6, 4, 10}, {0, 9, 5, 14}}},
        {"whole", 50, 31, {{0, 50, 50, 50}, {0, 31, 31, 31}, {0, 77, 77, 77}, {0, 29, 29, 29}}},
        {"whole, one row", 50, 1, {{0, 50, 50, 50}, {0, 1, 1, 1}, {0, 77, 77, 77}, {0, 5, 5, 5}}},
        // clang-format on
    };
    std::mt19937 random(11);
    for (StretchPath path : {StretchPath::Best, StretchPath::Sse2})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << (path == StretchPath::Best ? "best " : "sse2 ") << c.name);
            Surface src(c.sw, c.sh, 0, random);
            const int w = c.sl.xd[3], h = c.sl.yd[3];
            Surface whole(w, h, 2, random), rows(w, h, 2, random);
            rows.pixels = whole.pixels;  // what lies in the target before: every pixel is written
            StretchSlices(src.s, c.sl, whole.s, path);
            int next = 0;
            ASSERT_TRUE(StretchSlicesFromRows(
                c.sw, c.sh,
                [&](uint8_t* row) {
                    std::memcpy(row, &src.pixels[size_t(next++) * c.sw], size_t(c.sw) * 4);
                    return true;
                },
                c.sl, rows.s, path));
            EXPECT_EQ(next, c.sh) << "every row is read, once";
            size_t differ = 0;
            for (size_t i = 0; i < whole.pixels.size(); ++i)
                differ += whole.pixels[i] != rows.pixels[i];
            EXPECT_EQ(differ, 0u);
        }
}

TEST(Stretch, RowsThatStopComingFailTheStretch) {
    std::mt19937 random(3);
    Surface dst(30, 20, 0, random);
    const Slices sl{{0, 2, 6, 8}, {0, 2, 8, 10}, {0, 4, 26, 30}, {0, 4, 16, 20}};
    for (int given : {0, 1, 5, 9}) {
        int rows = 0;
        EXPECT_FALSE(StretchSlicesFromRows(
            8, 10, [&](uint8_t* row) { return rows < given && (std::memset(row, 7, 32), ++rows); },
            sl, dst.s))
            << given;
    }
}

}  // namespace
}  // namespace velmora::sdl
