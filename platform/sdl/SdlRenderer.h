// Draws a frame loop's roots with an SDL_Renderer. Everything that would be a scaled copy each
// frame (text, nine-slices, tiles, resized sprites) is made once at the size it is drawn and kept
// while it is used, so a steady frame is 1:1 copies only.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "DrawList.h"
#include "Layout.h"
#include "Stretch.h"
#include "TextRaster.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TextView.h"

namespace velmora::sdl {

struct RenderStats {
    size_t texturesMade = 0;  // since the renderer was made
    size_t texturesKept = 0;  // in the caches now
    size_t textureBytes = 0;  // the pixels of the kept textures
};

class SdlRenderer {
  public:
    // target: the surface a software renderer draws into, when it is ours to draw into too. A
    // window's software renderer draws into the window's surface, which is then ours as well.
    explicit SdlRenderer(SDL_Renderer* renderer, SDL_Surface* target = nullptr);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Clears the target and draws into its letterbox; now (seconds) ages the caches. What an
    // opaque image hides is not drawn, the clear included. On a target that keeps its pixels
    // (ours, a window's software surface) only the parts where this frame's draws differ from
    // the last frame's are drawn again, the same bytes as drawing it all.
    void Draw(const engine::FrameLoop& loop, const Letterbox& box, double now);
    // The next frame is drawn whole: the target's pixels are not what was drawn (shown again,
    // resized, read by someone else).
    void Invalidate() { whole_ = true; }
    // The rectangles the last frame drew (the output's when drawn whole).
    const std::vector<SDL_Rect>& Redrawn() const { return redrawn_; }
    // Where the target changed since the last call: true for all of it, else the rectangles are
    // in `rects` (none when nothing changed).
    bool TakeChanged(std::vector<SDL_Rect>& rects);
    // The target is the window's own surface, sent to the screen by rectangles.
    bool DrawsWindowSurface() const { return target_ && !ownTarget_; }
    // Textures are made in this format, the one blits to the usual targets are fastest from.
    static constexpr Uint32 kFormat = SDL_PIXELFORMAT_ARGB8888;
    RenderStats Stats() const;

    static constexpr double kKeepSeconds = 3;
    // A counter that changes every frame would otherwise keep seconds of frames.
    static constexpr size_t kMaxTexts = 192;

  private:
    struct SpriteTex {
        engine::SpritePtr hold;  // keeps the key's address from being reused
        // The decoded pixels, dropped at the end of the frame that made textures from them and
        // decoded again only if the sprite is wanted at a new size.
        SDL_Surface* surface = nullptr;
        SDL_Texture* texture = nullptr;  // at the sprite's own size, made when drawn so
        int w = 0, h = 0;                // of the decoded pixels
        bool opaque = false, failed = false;
        bool knownOpaque = false;  // the file has no alpha: nothing to scan
        bool opaqueFound = false;  // `opaque` holds: its pixels were seen, or knownOpaque
        // Known from its file's header alone: a copy drawn once a frame at another size is
        // decoded into row by row; only a copy at its own size, several draws or pieces decode
        // it whole.
        bool byHeader = false;
        double used = 0;
        // The centre of its nine-slice, when that is one opaque colour (A8R8G8B8); 0 for not,
        // 1 for not yet looked at. rowsAlike: each row of the middle column is one colour (-1:
        // not yet looked at).
        Uint32 flatCentre = 1;
        int rowsAlike = -1;
        // Draws of it still to come in the frame `counted`: the decoded pixels go after the last.
        int pending = 0;
        size_t counted = 0;
    };
    struct DerivedKey {
        const engine::Sprite* sprite;
        int kind, w, h;
        Uint32 rgb;  // colour baked into the pixels, 0xffffff for none
        bool operator==(const DerivedKey&) const = default;
    };
    struct DerivedHash {
        size_t operator()(const DerivedKey& k) const {
            // Worked in 64 bits: a 32-bit size_t (the browser's) would shift the colour out.
            uint64_t mix = uint64_t(k.kind) << 1 ^ uint64_t(k.w) << 8 ^ uint64_t(k.h) << 20 ^
                           uint64_t(k.rgb) << 32;
            return std::hash<const void*>()(k.sprite) ^ size_t(mix ^ mix >> 32);
        }
    };
    // A nine-slice kept in pieces: where each source row of its middle column is one colour,
    // the two side columns as textures and the middle as a colour a row; else, where its centre
    // is one opaque colour, the four bands around the centre and that colour. The pieces are
    // placed in the w x h image; the colours are filled (or blended) when drawn.
    struct Piece {
        SDL_Texture* texture = nullptr;
        SDL_Rect at{0, 0, 0, 0};
    };
    struct Derived {
        engine::SpritePtr hold;
        SDL_Texture* texture = nullptr;  // the whole image, or null for pieces
        SDL_Rect inked{0, 0, 0, 0};      // the part of the image the texture holds, if cropped
        bool opaque = false;
        double used = 0;
        std::vector<Piece> pieces;
        SDL_Rect filled{0, 0, 0, 0};     // drawn a colour a row
        std::vector<Uint32> rowColours;  // A8R8G8B8, one for each row of `filled`
        uintptr_t serial = 0;            // of the rows' colours (see DrawCmd::serial)
    };
    struct TextTex {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0, offsetX = 0, offsetY = 0;
        double used = 0;
        SDL_Rect inked{0, 0, 0, 0};  // the part of the w x h bitmap the texture holds, if cropped
    };
    struct Shown {
        SDL_Texture* texture = nullptr;
        bool opaque = false;
        int tileW = 0, tileH = 0;        // a tiled image: the texture is one tile
        const Derived* parts = nullptr;  // a nine-slice kept in pieces (texture is null)
        SDL_Rect inked{0, 0, 0, 0};      // see Derived::inked
    };
    using Transform = engine::FrameLoop::Transform;

    void DrawNode(const engine::ViewNode& n, const Transform& parent, SDL_Rect clip);
    // The focus ring, above everything: a white band between two near-black ones, so one of its
    // edges stands out from any background; sized in layout units, so it scales with the screen.
    void DrawFocusRing(const engine::Focus& focus);
    void DrawImage(const engine::ImageView& iv, const engine::ViewNode& n, const Transform& t);
    void DrawText(const engine::TextView& tv, const engine::ViewNode& n, const Transform& t);
    // A texture of w x h pixels placed with its centre at `center` (local layout units), with
    // colour and alpha modulation mod (A8R8G8B8).
    // A texture cropped to `inked` (its pixels within the w x h image; a 1:1 draw only) is put
    // where that part of the whole image would go.
    void Blit(SDL_Texture* tex, const SDL_Rect* src, int w, int h, const Transform& t,
              engine::Vec2 center, bool opaque, Uint32 mod, const SDL_Rect* inked = nullptr);
    void Fill(engine::Color c, engine::Vec2 center, engine::Vec2 size, const Transform& t);

    // Recording: each draw goes into list_ with the clip of the moment.
    DrawCmd Cmd(DrawCmd::Kind kind, SDL_BlendMode mode, Uint32 colour) const;
    // A 1:1 or scaled copy onto d: by our own blend where a kernel does it (1:1, a streaming
    // texture of our format, no blend mode but these two), else by SDL.
    void Copy(SDL_Texture* tex, const SDL_Rect* src, const SDL_Rect& d, SDL_BlendMode mode,
              Uint32 mod);
    bool Ours(DrawCmd& c) const;
    void FillRect(const SDL_Rect& d, SDL_Color col, bool blended);
    DrawCmd FillCmd(const SDL_Rect& d, SDL_Color col, bool blended) const;
    // Playing back: one draw, only inside part (and where the cover leaves the target open).
    void Run(const DrawCmd& c, const SDL_Rect& part);
    void CopyPart(const DrawCmd& c, const SDL_Rect& part);
    void RowsPart(const DrawCmd& c, const SDL_Rect& part);
    // Textures carry a serial number of their pixels (see DrawCmd::serial).
    void Stamp(SDL_Texture* tex);
    static uintptr_t Serial(SDL_Texture* tex);
    // The draw leaves every pixel of part the same whatever was drawn there before it.
    static bool Hides(const DrawCmd& c, const SDL_Rect& part);
    // Draws this frame's list where it differs from the last one, or whole.
    void Play(const SDL_Rect& output, const SDL_Rect& area);
    static bool AxisAligned(const Transform& t);
    SDL_FPoint ToOutput(engine::Vec2 layout) const;
    SDL_Rect Bounds(const engine::ViewNode& n, const Transform& t) const;
    // Where an axis-aligned 1:1 image of the node lands, rounded as its copy is.
    SDL_Rect Placed(const engine::ViewNode& n, const Transform& t) const;

    // Finds the last opaque draw that hides much of the screen and puts the clear first: what
    // lies beneath the cover is drawn only where it shows.
    void Cover(const SDL_Rect& output, const SDL_Rect& area);
    // Makes the texture of each opaque picture that hides much of the screen before the rest
    // is decoded.
    void MakeCoverFirst(const engine::ViewNode& n, const Transform& parent, SDL_Rect clip);
    static constexpr size_t kClears = 4;  // the clear's places at the start of the list

    SpriteTex* SpriteFor(const engine::SpritePtr& sprite);
    // The same, for a picture that may hide the screen: one without alpha is known from its
    // header, so that its full-size pixels need never exist.
    SpriteTex* CoverSpriteFor(const engine::SpritePtr& sprite);
    // Decodes a sprite and notes its size and whether it is opaque; safe on several threads
    // at once for different sprites.
    void Learn(SpriteTex& st);
    void DropIfLarge(SpriteTex& st);
    static constexpr size_t kLargeBytes = 512 << 10;
    void Preload(const engine::FrameLoop& loop);
    static constexpr size_t kDecodeThreads = 3;
    void Preload(const engine::ViewNode& n, std::vector<SpriteTex*>& fresh);
    // From this size a decoded picture is a block of fresh pages (see HugePages.h).
    static constexpr size_t kOwnBlock = 128 << 10;
    // Knows a PNG from its header alone; false when it cannot be read so.
    static bool LearnHeader(SpriteTex& st);
    SDL_Surface* Pixels(SpriteTex& st);
    // inPieces: the caller draws it 1:1, opaque and unmodulated, so a nine-slice may come in
    // pieces.
    Shown TextureFor(const engine::SpritePtr& sprite, SpriteTex& st, engine::ImageType type, int w,
                     int h, Uint32 rgb, bool inPieces = false, bool cropped = false);
    // Makes the nine-slice pieces of d, or returns false (its centre is not one colour, or small).
    bool MakePieces(SpriteTex& st, SDL_Surface* src, const Slices& sl, Uint32 rgb, Derived& d);
    // Which pieces the facts found of st make worth it at this size (None for facts not found).
    enum class PieceKind { None, ByRows, FlatCentre };
    PieceKind PiecesFor(const SpriteTex& st, const Slices& sl) const;
    void DrawPieces(const Derived& d, int w, int h, const Transform& t);
    void Destroy(const Derived& d);
    static constexpr int kPiecesKind = 16;   // DerivedKey::kind of pieces: past every ImageType
    static constexpr int kCroppedKind = 32;  // of an image cropped to its inked pixels
    SDL_Texture* MakeTexture(SDL_Surface* s);
    // Whether to bake a colour into the pixels: only one that stays, not one being animated.
    bool Steady(const engine::ImageView& iv, Uint32 rgb);
    void Sweep();
    void TrimTexts();

    SDL_Renderer* r_;
    SDL_Surface* target_;  // this frame's; null where the renderer is not SDL's software one
    SDL_Surface* ownTarget_;
    bool software_ = false;  // textures then live in memory we can read: streaming ones
    Letterbox box_;
    float originX_ = 0, originY_ = 0, k_ = 1;  // output pixels of layout (0,0); pixels a unit
    double now_ = 0, lastSweep_ = 0;
    size_t made_ = 0, frame_ = 0;
    std::unordered_map<const engine::Sprite*, SpriteTex> sprites_;
    std::unordered_map<DerivedKey, Derived, DerivedHash> shaped_;
    std::unordered_map<std::string, TextTex> texts_;
    std::unordered_map<const engine::ImageView*, Uint32> lastColour_, colour_;
    FontCache fonts_;
    bool covered_ = false;
    SDL_Rect coverRect_{0, 0, 0, 0}, clip_{0, 0, 0, 0};
    std::vector<SDL_Rect> strips_;  // the parts of the area the cover leaves open
    std::vector<Uint32> scratch_;   // a row of one colour, for the blend

    std::vector<DrawCmd> list_, last_;  // this frame's draws, the last frame's
    uintptr_t serial_ = 0;
    bool whole_ = true;
    // What the last frame was drawn on and how: any change and the next is drawn whole.
    struct Drawn {
        SDL_Surface* target = nullptr;
        void* pixels = nullptr;
        int w = 0, h = 0, pitch = 0;
        Uint32 format = 0;
        SDL_Rect output{0, 0, 0, 0}, area{0, 0, 0, 0}, cover{0, 0, 0, 0};
        bool covered = false;
        bool operator==(const Drawn& o) const;
    } drawn_;
    std::vector<SDL_Rect> redrawn_, changed_;  // this frame's, all since TakeChanged
    bool changedAll_ = true;
};

}  // namespace velmora::sdl
