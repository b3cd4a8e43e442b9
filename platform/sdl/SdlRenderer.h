// Draws a frame loop's roots with an SDL_Renderer. Everything that would be a scaled copy each
// frame (text, nine-slices, tiles, resized sprites) is made once at the size it is drawn and kept
// while it is used, so a steady frame is 1:1 copies only.
#pragma once

#include <SDL.h>

#include <string>
#include <unordered_map>

#include "Layout.h"
#include "TextRaster.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TextView.h"

namespace velmora::sdl {

struct RenderStats {
    size_t texturesMade = 0;  // since the renderer was made
    size_t texturesKept = 0;  // in the caches now
};

class SdlRenderer {
  public:
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Draws into the letterbox of the current target; now (seconds) ages the caches.
    void Draw(const engine::FrameLoop& loop, const Letterbox& box, double now);
    RenderStats Stats() const;

    static constexpr double kKeepSeconds = 3;
    // A counter that changes every frame would otherwise keep seconds of frames.
    static constexpr size_t kMaxTexts = 192;

  private:
    struct SpriteTex {
        engine::SpritePtr hold;  // keeps the key's address from being reused
        SDL_Surface* surface = nullptr;
        SDL_Texture* texture = nullptr;
        double used = 0;
    };
    struct DerivedKey {
        const engine::Sprite* sprite;
        int kind, w, h;
        bool operator==(const DerivedKey&) const = default;
    };
    struct DerivedHash {
        size_t operator()(const DerivedKey& k) const {
            return std::hash<const void*>()(k.sprite) ^ size_t(k.kind) << 1 ^ size_t(k.w) << 8 ^
                   size_t(k.h) << 20;
        }
    };
    struct Derived {
        engine::SpritePtr hold;
        SDL_Texture* texture = nullptr;
        double used = 0;
    };
    struct TextTex {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0, offsetX = 0, offsetY = 0;
        double used = 0;
    };
    using Transform = engine::FrameLoop::Transform;

    void DrawNode(const engine::ViewNode& n, const Transform& parent, SDL_Rect clip);
    void DrawImage(const engine::ImageView& iv, const engine::ViewNode& n, const Transform& t);
    void DrawText(const engine::TextView& tv, const engine::ViewNode& n, const Transform& t);
    // A texture of w x h pixels placed with its centre at `center` (local layout units).
    void Blit(SDL_Texture* tex, const SDL_Rect* src, int w, int h, const Transform& t,
              engine::Vec2 center);
    void Fill(engine::Color c, engine::Vec2 center, engine::Vec2 size, const Transform& t);
    SDL_FPoint ToOutput(engine::Vec2 layout) const;
    SDL_Rect Bounds(const engine::ViewNode& n, const Transform& t) const;

    SpriteTex* SpriteFor(const engine::SpritePtr& sprite);
    SDL_Texture* Shaped(const engine::SpritePtr& sprite, SpriteTex& st, engine::ImageType type,
                        int w, int h);
    SDL_Texture* MakeTexture(SDL_Surface* s);
    void Sweep();
    void TrimTexts();

    SDL_Renderer* r_;
    Letterbox box_;
    float originX_ = 0, originY_ = 0, k_ = 1;  // output pixels of layout (0,0); pixels a unit
    double now_ = 0, lastSweep_ = 0;
    size_t made_ = 0;
    std::unordered_map<const engine::Sprite*, SpriteTex> sprites_;
    std::unordered_map<DerivedKey, Derived, DerivedHash> shaped_;
    std::unordered_map<std::string, TextTex> texts_;
    FontCache fonts_;
};

}  // namespace velmora::sdl
