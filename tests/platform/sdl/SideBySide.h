// The same frames drawn by two renderers side by side on targets of their own: one draws only
// where a frame changed, the other draws every frame whole. SDL (and its fonts) must be up.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Screen.h"
#include "platform/sdl/SdlRenderer.h"

namespace velmora::sdl {

struct SideBySide {
    struct Side {
        SDL_Surface* target = nullptr;
        SDL_Renderer* renderer = nullptr;
        std::unique_ptr<SdlRenderer> draw;
    } part, whole;

    SideBySide() {
        const engine::Screen& s = engine::Screen::Current();
        for (Side* side : {&part, &whole}) {
            side->target =
                SDL_CreateRGBSurfaceWithFormat(0, s.width, s.height, 32, SdlRenderer::kFormat);
            side->renderer = SDL_CreateSoftwareRenderer(side->target);
            side->draw = std::make_unique<SdlRenderer>(side->renderer, side->target);
        }
    }
    ~SideBySide() {
        for (Side* side : {&part, &whole}) {
            side->draw.reset();
            SDL_DestroyRenderer(side->renderer);
            SDL_FreeSurface(side->target);
        }
    }
    SideBySide(const SideBySide&) = delete;
    SideBySide& operator=(const SideBySide&) = delete;

    // Draws one frame on both; "" when every byte agrees, else the first pixel that does not.
    std::string Draw(const engine::FrameLoop& loop) {
        part.draw->Draw(loop, Letterbox{}, loop.time.time);
        whole.draw->Invalidate();
        whole.draw->Draw(loop, Letterbox{}, loop.time.time);
        const SDL_Surface *a = part.target, *b = whole.target;
        for (int y = 0; y < a->h; ++y) {
            auto* ra = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(a->pixels) +
                                                         size_t(y) * a->pitch);
            auto* rb = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(b->pixels) +
                                                         size_t(y) * b->pitch);
            if (std::memcmp(ra, rb, size_t(a->w) * 4) == 0) continue;
            int x = 0;
            while (ra[x] == rb[x])
                ++x;
            char at[96];
            std::snprintf(at, sizeof at, "pixel %d,%d is %08x drawn in part, %08x drawn whole", x,
                          y, ra[x], rb[x]);
            return at;
        }
        return "";
    }
    // The share of the target the partial renderer drew again in the last frame.
    double Redrawn() const {
        double area = 0;
        for (const SDL_Rect& r : part.draw->Redrawn())
            area += double(r.w) * r.h;
        return area / (double(part.target->w) * part.target->h);
    }
};

}  // namespace velmora::sdl
