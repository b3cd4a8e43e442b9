// One frame's draws as the target receives them, kept so that the next frame redraws only where
// its draws differ: a frame on a persistent target changes a small part of the screen (reels, a
// counter), and drawing all of it again would cost more than the memory can move.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace velmora::sdl {

struct DrawCmd {
    // Rows: a colour a row over dst, the colours (A8R8G8B8) at `pixels`, one for each row.
    enum class Kind : uint8_t { Copy, Fill, CopyEx, Geometry, Rows };
    Kind kind = Kind::Copy;
    // Done by our own kernels (a 1:1 copy, a translucent fill): each pixel depends on nothing
    // but itself, so any part of it can be drawn alone. SDL's scaled, rotated and triangle draws
    // are drawn whole or not at all: cut by another clip they sample their source differently.
    bool ours = false;
    bool belowCover = false;  // drawn only where the frame's cover leaves the target open
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    Uint32 colour = 0xffffffffu;  // A8R8G8B8: a copy's modulation, a fill's colour
    SDL_Texture* texture = nullptr;
    // Which pixels the texture held when drawn: a fresh number for each texture made or written
    // again, so that a texture re-rendered in place, or a new one at a freed one's address,
    // counts as changed.
    uintptr_t serial = 0;
    bool whole = true;  // no source rectangle: all of the texture
    SDL_Rect src{0, 0, 0, 0}, dst{0, 0, 0, 0}, clip{0, 0, 0, 0};
    SDL_FRect to{0, 0, 0, 0};  // a rotated copy's rectangle, before rotation
    double angle = 0;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    SDL_Vertex v[4]{};           // a filled quad that is not axis-aligned
    SDL_Rect reach{0, 0, 0, 0};  // every pixel it can touch
    // Our copy's source: the streaming texture's own pixels (the rows' colours).
    const void* pixels = nullptr;
    int pitch = 0;
};

// The same draw with the same pixels: it leaves the same bytes wherever it reaches.
bool Same(const DrawCmd& a, const DrawCmd& b);

// Where the target drawn from `before` differs from one drawn from `after` (both from the same
// start): the reach of every draw the two lists do not share in order, then grown so that each
// of SDL's draws in `after` lies wholly inside one rectangle or outside all. The rectangles do
// not overlap, lie within bounds and are at most kMaxDamage.
std::vector<SDL_Rect> Damage(const std::vector<DrawCmd>& before, const std::vector<DrawCmd>& after,
                             const SDL_Rect& bounds);
constexpr size_t kMaxDamage = 8;

// Adds r to a set of rectangles that do not overlap, merging where they would (or where one
// box holds both for little more area), at most kMaxDamage of them.
void AddDamage(std::vector<SDL_Rect>& set, SDL_Rect r);

}  // namespace velmora::sdl
