// The translucent fill drawn straight into the headless target must leave every byte as SDL's
// own blended fill does: the reference pictures of dialogs depend on it.
#include "platform/sdl/BlendFill.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace velmora::sdl {
namespace {

// Both surfaces start with the same pixels from a fixed seed, alpha bytes included, so a
// difference found later can come only from the two fills, and a failure repeats on the next run.
struct Surfaces {
    SDL_Surface* sdl = SDL_CreateRGBSurfaceWithFormat(0, 97, 61, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, 97, 61, 32, SDL_PIXELFORMAT_ARGB8888);
    Surfaces() {
        std::mt19937 random(7);
        auto* p = static_cast<Uint32*>(sdl->pixels);
        for (int i = 0; i < sdl->w * sdl->h; ++i)
            p[i] = random();
        std::memcpy(ours->pixels, sdl->pixels, size_t(sdl->pitch) * sdl->h);
    }
    ~Surfaces() { SDL_FreeSurface(sdl), SDL_FreeSurface(ours); }
    bool Same() const {
        return std::memcmp(sdl->pixels, ours->pixels, size_t(sdl->pitch) * sdl->h) == 0;
    }
};

// Gives the expected pixels by drawing through a software renderer bound to the surface's own
// memory. SDL may queue draw calls, so the flush makes sure the fill has landed before the pixels
// are compared.
void SdlFill(SDL_Surface* s, SDL_Rect r, SDL_Color c) {
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(s);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(renderer, &r);
    SDL_RenderFlush(renderer);
    SDL_DestroyRenderer(renderer);
}

TEST(BlendFill, EveryByteEqualsSdlsBlendedFillForEveryAlpha) {
    for (SDL_Color colour :
         {SDL_Color{0, 0, 0, 0}, SDL_Color{255, 255, 255, 0}, SDL_Color{12, 200, 77, 0}}) {
        // The counter is an int because a Uint8 would wrap from 255 to 0 and never end the loop.
        // Each alpha gets new surfaces, so blends don't pile up.
        for (int a = 0; a < 256; ++a) {
            colour.a = Uint8(a);
            Surfaces s;
            // Leaves a border on every side (3 columns left, 14 right, 5 rows above, 6 below), so
            // a write outside the rectangle shows up too.
            SDL_Rect r{3, 5, 80, 50};
            SdlFill(s.sdl, r, colour);
            ASSERT_TRUE(BlendFill(s.ours, r, colour));
            ASSERT_TRUE(s.Same()) << "colour " << int(colour.r) << "," << int(colour.g) << ","
                                  << int(colour.b) << " alpha " << a;
        }
    }
}

TEST(BlendFill, ARectPastTheEdgesIsClippedToTheSurface) {
    // On the 97x61 surface these clip to 40x30 at the origin, 37x31 in the far corner, three full
    // rows, and nothing. The last must still return true.
    for (SDL_Rect r : {SDL_Rect{-10, -10, 50, 40}, SDL_Rect{60, 30, 100, 100},
                       SDL_Rect{-5, 20, 200, 3}, SDL_Rect{200, 200, 5, 5}}) {
        Surfaces s;
        SDL_Color c{200, 30, 90, 140};
        SdlFill(s.sdl, r, c);
        ASSERT_TRUE(BlendFill(s.ours, r, c));
        EXPECT_TRUE(s.Same()) << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
}

TEST(BlendFill, AnEmptyRectChangesNothing) {
    // (SDL's renderer draws a one-pixel line for one; the renderer's caller widens it first.)
    for (SDL_Rect r : {SDL_Rect{4, 4, 0, 9}, SDL_Rect{4, 4, 9, 0}, SDL_Rect{4, 4, -3, 9}}) {
        Surfaces s;
        ASSERT_TRUE(BlendFill(s.ours, r, {0, 0, 0, 128}));
        EXPECT_TRUE(s.Same());
    }
}

TEST(BlendFill, ASurfaceOfAnotherFormatIsLeftAlone) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, 0x12345678);
    EXPECT_FALSE(BlendFill(s, {0, 0, 8, 8}, {0, 0, 0, 128}));
    // Pixel 9 is the second of the second row, inside the rectangle, so a half-transparent black
    // fill would have changed it.
    EXPECT_EQ(static_cast<Uint32*>(s->pixels)[9], 0x12345678u);
    SDL_FreeSurface(s);
    EXPECT_FALSE(BlendFill(nullptr, {0, 0, 8, 8}, {0, 0, 0, 128}));
}

}  // namespace
}  // namespace velmora::sdl
