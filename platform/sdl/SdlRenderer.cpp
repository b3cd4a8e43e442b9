#include "SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "Blend.h"
#include "BlendFill.h"
#include "Emoji.h"
#include "PngFile.h"
#include "Stretch.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/Messages.h"
#include "platform/engine/Outline.h"
#include "platform/engine/RectClip.h"
#include "platform/engine/Screen.h"
#include "platform/engine/TextView.h"

namespace velmora::sdl {

namespace {

Uint8 Byte(float v) {
    return Uint8(std::clamp(v, 0.f, 1.f) * 255.f + .5f);
}

engine::Color Mul(engine::Color a, engine::Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

bool AllOpaque(SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                    size_t(y) * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if (row[x] < 0xff000000u) return false;
    }
    return true;
}

// The colour a copy with this colour modulation would give.
Uint32 Baked(Uint32 p, Uint32 rgb) {
    Uint32 r = (p >> 16 & 255) * (rgb >> 16 & 255) / 255,
           g = (p >> 8 & 255) * (rgb >> 8 & 255) / 255, b = (p & 255) * (rgb & 255) / 255;
    return (p & 0xff000000u) | r << 16 | g << 8 | b;
}

// The same, once, into the pixels.
void BakeColour(SDL_Surface* s, Uint32 rgb) {
    for (int y = 0; y < s->h; ++y) {
        auto* row =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + size_t(y) * s->pitch);
        for (int x = 0; x < s->w; ++x)
            row[x] = Baked(row[x], rgb);
    }
}

// Whether the row's pixels from column x0 to x1 - 1 are all c.
bool RowIs(const Uint32* row, int x0, int x1, Uint32 c) {
    for (int x = x0; x < x1; ++x)
        if (row[x] != c) return false;
    return true;
}

const Uint32* RowAt(const SDL_Surface* s, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                           size_t(y) * s->pitch);
}

// Whether each row's pixels from column x0 to x1 - 1 are one colour.
bool RowsAlike(const SDL_Surface* s, int x0, int x1) {
    for (int y = 0; y < s->h; ++y)
        if (!RowIs(RowAt(s, y), x0 + 1, x1, RowAt(s, y)[x0])) return false;
    return true;
}

// The one opaque colour of the rectangle's pixels; 0 when they are more, or not opaque.
Uint32 FlatColour(const SDL_Surface* s, const SDL_Rect& r) {
    if (r.w <= 0 || r.h <= 0) return 0;
    Uint32 c = RowAt(s, r.y)[r.x];
    if (c < 0xff000000u) return 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        if (!RowIs(RowAt(s, y), r.x, r.x + r.w, c)) return 0;
    return c;
}

// The same two facts of a picture found as its rows go past, one at a time from the top.
// With whether every pixel is opaque, when that is not known.
struct RowFacts {
    SDL_Rect centre;
    int width;
    bool alike = true, flat = true, opaque;
    Uint32 colour = 0;
    int y = 0;
    RowFacts(const Slices& sl, bool pieces, bool opacity)
        : centre{sl.xs[1], sl.ys[1], sl.xs[2] - sl.xs[1], sl.ys[2] - sl.ys[1]},
          width(sl.xs[3]),
          opaque(opacity) {
        alike = pieces && centre.w >= 2;  // see MakePieces
        flat = pieces && centre.w > 0 && centre.h > 0;
    }
    void Row(const Uint32* row) {
        const int x0 = centre.x, x1 = centre.x + centre.w;
        alike = alike && RowIs(row, x0 + 1, x1, row[x0]);
        if (flat && y == centre.y) colour = row[x0], flat = colour >= 0xff000000u;
        if (flat && y >= centre.y && y < centre.y + centre.h) flat = RowIs(row, x0, x1, colour);
        for (int x = 0; opaque && x < width; ++x)
            opaque = row[x] >= 0xff000000u;
        ++y;
    }
};

// What is left of a once c is cut out: up to four strips.
void Subtract(const SDL_Rect& a, const SDL_Rect& c, std::vector<SDL_Rect>& out) {
    out.clear();
    SDL_Rect in;
    if (!SDL_IntersectRect(&a, &c, &in)) return out.push_back(a);
    if (in.y > a.y) out.push_back({a.x, a.y, a.w, in.y - a.y});
    if (in.y + in.h < a.y + a.h) out.push_back({a.x, in.y + in.h, a.w, a.y + a.h - in.y - in.h});
    if (in.x > a.x) out.push_back({a.x, in.y, in.x - a.x, in.h});
    if (in.x + in.w < a.x + a.w) out.push_back({in.x + in.w, in.y, a.x + a.w - in.x - in.w, in.h});
}

SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out{0, 0, 0, 0};
    if (!SDL_IntersectRect(&a, &b, &out)) out = {0, 0, 0, 0};
    return out;
}

// The smallest rectangle holding every pixel of w x h 32-bit pixels (alpha in the top byte) that is
// not fully transparent; empty when none is.
SDL_Rect Inked(const void* pixels, int pitch, int w, int h) {
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<const Uint32*>(static_cast<const char*>(pixels) + y * pitch);
        int l = 0, r = w - 1;
        while (l < w && !(row[l] >> 24))
            ++l;
        if (l == w) continue;
        while (!(row[r] >> 24))
            --r;
        x0 = std::min(x0, l), x1 = std::max(x1, r), y0 = std::min(y0, y), y1 = y;
    }
    return x1 < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Worth a texture of its own: what lies around the inked part is at least a page of memory.
bool WorthCropping(const SDL_Rect& ink, int w, int h) {
    return ink.w > 0 && (int64_t(w) * h - int64_t(ink.w) * ink.h) * 4 >= 4096;
}

}  // namespace

void SdlRenderer::Destroy(const Derived& d) {
    if (d.texture) SDL_DestroyTexture(d.texture);
    for (const Piece& p : d.pieces)
        SDL_DestroyTexture(p.texture);
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* target)
    : r_(renderer), target_(target), ownTarget_(target) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(r_, &info) == 0 && std::strcmp(info.name, "software") == 0;
}

namespace {
// The layouts our kernels write: the window's X8R8G8B8 ignores the byte the blend gives alpha.
bool OursToDraw(const SDL_Surface* s) {
    return s && (s->format->format == SDL_PIXELFORMAT_ARGB8888 ||
                 s->format->format == SDL_PIXELFORMAT_RGB888);
}
}  // namespace

SdlRenderer::~SdlRenderer() {
    for (auto& [k, s] : sprites_) {
        if (s.texture) SDL_DestroyTexture(s.texture);
        if (s.surface) SDL_FreeSurface(s.surface);
    }
    for (auto& [k, d] : shaped_)
        Destroy(d);
    for (auto& [k, t] : texts_)
        if (t.texture) SDL_DestroyTexture(t.texture);
}

RenderStats SdlRenderer::Stats() const {
    size_t bytes = 0;
    auto add = [&](SDL_Texture* tex) {
        int w = 0, h = 0;
        if (tex && SDL_QueryTexture(tex, nullptr, nullptr, &w, &h) == 0) bytes += size_t(w) * h * 4;
    };
    for (auto& [k, s] : sprites_)
        add(s.texture);
    for (auto& [k, d] : shaped_) {
        add(d.texture);
        for (const Piece& p : d.pieces)
            add(p.texture);
    }
    for (auto& [k, t] : texts_)
        add(t.texture);
    return {made_, sprites_.size() + shaped_.size() + texts_.size(), bytes};
}

void SdlRenderer::Draw(const engine::FrameLoop& loop, const Letterbox& box, double now) {
    const engine::Screen& screen = engine::Screen::Current();
    box_ = box;
    now_ = now;
    k_ = box.scale / screen.FitFactor();
    originX_ = box.x + box.scale * screen.width * 0.5f;
    originY_ = box.y + box.scale * screen.height * 0.5f;
    SDL_Rect area{int(std::lround(box.x)), int(std::lround(box.y)), box.Width(screen),
                  box.Height(screen)};

    ++frame_;
    // A window's surface is made anew when the window's size changes; SDL's software renderer
    // draws into the same one.
    target_ = ownTarget_;
    if (!target_ && software_)
        if (SDL_Window* w = SDL_RenderGetWindow(r_)) target_ = SDL_GetWindowSurface(w);
    if (!OursToDraw(target_)) target_ = nullptr;
    // The cover first: a screen-sized picture is decoded, made at its drawn size and its decoded
    // pixels let go before the rest are decoded, so the two never add up with all the others. Only
    // a frame drawn whole needs it: one drawn in part has its pictures already.
    clip_ = area;
    if (whole_ || !target_) {
        for (auto& root : loop.Roots())
            MakeCoverFirst(*root, Transform{}, area);
        if (loop.Overlay()) MakeCoverFirst(*loop.Overlay(), Transform{}, area);
    }
    Preload(loop);
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(r_, &outW, &outH);
    SDL_Rect output{0, 0, outW, outH};
    list_.assign(kClears, DrawCmd{});
    clip_ = area;
    for (auto& root : loop.Roots())
        DrawNode(*root, Transform{}, area);
    if (loop.Overlay()) DrawNode(*loop.Overlay(), Transform{}, area);
    DrawFocusRing(loop.focus);
    Cover(output, area);
    Play(output, area);
    std::swap(lastColour_, colour_);
    colour_.clear();
    // Every texture this frame needs exists now; the decoded pixels behind them can go.
    for (auto& [k, st] : sprites_)
        if (st.surface && st.used == now_) SDL_FreeSurface(st.surface), st.surface = nullptr;
    Sweep();
}

bool SdlRenderer::Drawn::operator==(const Drawn& o) const {
    auto same = [](const SDL_Rect& a, const SDL_Rect& b) {
        return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
    };
    return target == o.target && pixels == o.pixels && w == o.w && h == o.h && pitch == o.pitch &&
           format == o.format && same(output, o.output) && same(area, o.area) &&
           covered == o.covered && same(cover, o.cover);
}

void SdlRenderer::Play(const SDL_Rect& output, const SDL_Rect& area) {
    Drawn now{target_,
              target_ ? target_->pixels : nullptr,
              target_ ? target_->w : 0,
              target_ ? target_->h : 0,
              target_ ? target_->pitch : 0,
              target_ ? target_->format->format : 0,
              output,
              area,
              covered_ ? coverRect_ : SDL_Rect{},
              covered_};
    // Only a target that keeps what was drawn on it can be drawn in part.
    bool whole = whole_ || !target_ || !(now == drawn_);
    redrawn_ = whole ? std::vector<SDL_Rect>{output} : Damage(last_, list_, output);
    for (const SDL_Rect& part : redrawn_) {
        // What a later opaque draw hides all of in this part is not drawn: a reel's own
        // background over the screen's.
        size_t first = list_.size();
        while (first > 0 && !Hides(list_[first - 1], part))
            --first;
        for (size_t i = first ? first - 1 : 0; i < list_.size(); ++i)
            if (SDL_HasIntersection(&list_[i].reach, &part)) Run(list_[i], part);
    }
    SDL_RenderSetClipRect(r_, nullptr);
    if (whole)
        changedAll_ = true, changed_.clear();
    else if (!changedAll_)
        for (const SDL_Rect& part : redrawn_)
            AddDamage(changed_, part);
    std::swap(last_, list_);
    drawn_ = now;
    whole_ = !target_;
}

bool SdlRenderer::Hides(const DrawCmd& c, const SDL_Rect& part) {
    // A plain copy, an unblended fill or rows set every pixel they reach whatever lay there.
    bool sets = c.mode == SDL_BLENDMODE_NONE && !c.belowCover &&
                ((c.kind == DrawCmd::Kind::Copy && c.ours) || c.kind == DrawCmd::Kind::Fill ||
                 c.kind == DrawCmd::Kind::Rows);
    const SDL_Rect& r = c.reach;
    return sets && part.x >= r.x && part.y >= r.y && part.x + part.w <= r.x + r.w &&
           part.y + part.h <= r.y + r.h;
}

bool SdlRenderer::TakeChanged(std::vector<SDL_Rect>& rects) {
    bool all = changedAll_;
    rects = std::move(changed_);
    changed_.clear();
    changedAll_ = false;
    if (all) rects.clear();
    return all;
}

SDL_FPoint SdlRenderer::ToOutput(engine::Vec2 p) const {
    return {originX_ + p.x * k_, originY_ - p.y * k_};
}

SDL_Rect SdlRenderer::Bounds(const engine::ViewNode& n, const Transform& t) const {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (float sx : {-0.5f, 0.5f})
        for (float sy : {-0.5f, 0.5f}) {
            SDL_FPoint p = ToOutput(t.Apply({n.size.x * sx, n.size.y * sy}));
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
    int l = int(std::lround(x0)), tp = int(std::lround(y0));
    return {l, tp, int(std::lround(x1)) - l, int(std::lround(y1)) - tp};
}

SDL_Rect SdlRenderer::Placed(const engine::ViewNode& n, const Transform& t) const {
    SDL_FPoint c = ToOutput(t.Apply({0, 0}));
    int w = int(std::lround(n.size.x * k_)), h = int(std::lround(n.size.y * k_));
    return {int(std::lround(c.x - w * 0.5f)), int(std::lround(c.y - h * 0.5f)), w, h};
}

bool SdlRenderer::AxisAligned(const Transform& t) {
    float sx = std::hypot(t.a, t.b), sy = std::hypot(t.c, t.d);
    float det = t.a * t.d - t.b * t.c;
    float angle = std::atan2(t.b, t.a) * 57.29578f;
    return std::fabs(angle) < 0.01f && std::fabs(sx - 1) < 1e-4f && std::fabs(sy - 1) < 1e-4f &&
           det > 0;
}

void SdlRenderer::MakeCoverFirst(const engine::ViewNode& n, const Transform& parent,
                                 SDL_Rect clip) {
    if (!n.ActiveSelf() || n.IsDestroyed()) return;
    Transform t = parent.Then(n);
    for (auto& c : n.Components()) {
        auto* iv = c->enabled ? dynamic_cast<const engine::ImageView*>(c.get()) : nullptr;
        if (!iv || iv->type == engine::ImageType::Filled || !AxisAligned(t)) continue;
        engine::Color col = Mul(iv->color, iv->tint);
        if (Byte(col.a) < 255 || n.size.x <= 0 || n.size.y <= 0) continue;
        SDL_Rect r = Intersect(clip, Placed(n, t));
        // Worth it only for what hides much of the screen (nothing smaller is decoded here).
        if (r.w * r.h * 4 < clip_.w * clip_.h) continue;
        if (const engine::SpritePtr& sprite =
                iv->overrideSprite ? iv->overrideSprite : iv->sprite) {
            // Plain white only: that is the texture the draw will use.
            if (Byte(col.r) < 255 || Byte(col.g) < 255 || Byte(col.b) < 255) continue;
            SpriteTex* st = CoverSpriteFor(sprite);
            int w = int(std::lround(n.size.x * k_)), h = int(std::lround(n.size.y * k_));
            if (st && st->opaque) TextureFor(sprite, *st, iv->type, w, h, 0xffffff, true);
        }
    }
    SDL_Rect inner = clip;
    if (n.ChildCount() && n.GetComponent<engine::RectClip>()) inner = Intersect(clip, Bounds(n, t));
    if (inner.w <= 0 || inner.h <= 0) return;
    for (size_t i = 0; i < n.ChildCount(); ++i)
        MakeCoverFirst(*n.Child(i), t, inner);
}

void SdlRenderer::Cover(const SDL_Rect& output, const SDL_Rect& area) {
    // The last opaque draw that hides much of the screen: what lies beneath is drawn only where
    // it shows, the clear included.
    covered_ = false;
    size_t at = list_.size();
    while (at > kClears && !covered_) {
        const DrawCmd& c = list_[--at];
        covered_ = c.mode == SDL_BLENDMODE_NONE &&
                   (c.kind == DrawCmd::Kind::Copy || c.kind == DrawCmd::Kind::Fill) &&
                   int64_t(c.reach.w) * c.reach.h * 4 >= int64_t(area.w) * area.h;
    }
    if (covered_) {
        coverRect_ = list_[at].reach;
        for (size_t i = 0; i < at; ++i)
            list_[i].belowCover = true;
    }
    // The clear goes in the places kept for it at the start; those it does not need draw
    // nothing.
    clip_ = output;
    if (covered_)
        Subtract(output, coverRect_, strips_);
    else
        strips_.assign(1, output);
    for (size_t i = 0; i < kClears; ++i)
        list_[i] = i < strips_.size() ? FillCmd(strips_[i], {0, 0, 0, 255}, false) : DrawCmd{};
    if (covered_) Subtract(area, coverRect_, strips_);
}

void SdlRenderer::DrawNode(const engine::ViewNode& n, const Transform& parent, SDL_Rect clip) {
    if (!n.ActiveSelf() || n.IsDestroyed()) return;
    Transform t = parent.Then(n);
    for (auto& c : n.Components()) {
        if (!c->enabled) continue;
        if (auto* iv = dynamic_cast<const engine::ImageView*>(c.get()))
            DrawImage(*iv, n, t);
        else if (auto* tv = dynamic_cast<const engine::TextView*>(c.get()))
            DrawText(*tv, n, t);
    }
    if (n.ChildCount() == 0) return;
    SDL_Rect inner = clip;
    if (n.GetComponent<engine::RectClip>()) {
        inner = Intersect(clip, Bounds(n, t));
        if (inner.w <= 0 || inner.h <= 0) return;
    }
    clip_ = inner;
    for (size_t i = 0; i < n.ChildCount(); ++i)
        DrawNode(*n.Child(i), t, inner);
    clip_ = clip;
}

void SdlRenderer::DrawFocusRing(const engine::Focus& focus) {
    auto ring = focus.Ring();
    if (!ring) return;
    // Layout units: the gap off the button's edge, then the dark, light and dark bands.
    constexpr float kGap = 4, kDark = 2.5f, kLight = 4;
    auto frame = [&](float out, float width, SDL_Color c) {
        SDL_FPoint a =
            ToOutput({ring->centre.x - ring->half.x - out, ring->centre.y + ring->half.y + out});
        SDL_FPoint b =
            ToOutput({ring->centre.x + ring->half.x + out, ring->centre.y - ring->half.y - out});
        int x0 = int(std::lround(a.x)), y0 = int(std::lround(a.y));
        int x1 = int(std::lround(b.x)), y1 = int(std::lround(b.y));
        int w = std::max(1, int(std::lround(width * k_)));
        SDL_Rect sides[] = {{x0, y0, x1 - x0, w},
                            {x0, y1 - w, x1 - x0, w},
                            {x0, y0, w, y1 - y0},
                            {x1 - w, y0, w, y1 - y0}};
        for (const SDL_Rect& side : sides)
            FillRect(side, c, false);
    };
    const SDL_Color dark{20, 10, 12, 255}, light{255, 255, 255, 255};
    frame(kGap + 2 * kDark + kLight, kDark, dark);
    frame(kGap + kDark + kLight, kLight, light);
    frame(kGap + kDark, kDark, dark);
}

DrawCmd SdlRenderer::Cmd(DrawCmd::Kind kind, SDL_BlendMode mode, Uint32 colour) const {
    DrawCmd c;
    c.kind = kind;
    c.mode = mode;
    c.colour = colour;
    c.clip = clip_;
    return c;
}

void SdlRenderer::FillRect(const SDL_Rect& d, SDL_Color col, bool blended) {
    list_.push_back(FillCmd(d, col, blended));
}

DrawCmd SdlRenderer::FillCmd(const SDL_Rect& d, SDL_Color col, bool blended) const {
    DrawCmd c = Cmd(DrawCmd::Kind::Fill, blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE,
                    Uint32(col.a) << 24 | Uint32(col.r) << 16 | Uint32(col.g) << 8 | col.b);
    // As SDL's software renderer: a fill narrower than a pixel still covers one.
    c.dst = d;
    c.reach = Intersect(c.clip, {d.x, d.y, std::max(d.w, 1), std::max(d.h, 1)});
    // A translucent fill is ours (a dialog's dim over the whole screen).
    c.ours = target_ && blended;
    if (c.ours) c.dst = {d.x, d.y, std::max(d.w, 1), std::max(d.h, 1)};
    return c;
}

void SdlRenderer::Copy(SDL_Texture* tex, const SDL_Rect* src, const SDL_Rect& d, SDL_BlendMode mode,
                       Uint32 mod) {
    DrawCmd c = Cmd(DrawCmd::Kind::Copy, mode, mod);
    c.texture = tex;
    c.serial = Serial(tex);
    c.whole = !src;
    if (src) c.src = *src;
    c.dst = d;
    c.reach = Intersect(c.clip, d);
    c.ours = target_ && Ours(c);
    list_.push_back(c);
}

bool SdlRenderer::Ours(DrawCmd& c) const {
    Uint32 format = 0;
    int access = 0, tw = 0, th = 0;
    if (SDL_QueryTexture(c.texture, &format, &access, &tw, &th) != 0 || format != kFormat ||
        access != SDL_TEXTUREACCESS_STREAMING)
        return false;
    SDL_Rect s = c.whole ? SDL_Rect{0, 0, tw, th} : c.src;
    const SDL_Rect& d = c.dst;
    if (s.w != d.w || s.h != d.h || s.x < 0 || s.y < 0 || s.x + s.w > tw || s.y + s.h > th)
        return false;
    // A modulated copy with no blend is SDL's, and never drawn here: opaque copies are white.
    if ((c.mode != SDL_BLENDMODE_BLEND && c.mode != SDL_BLENDMODE_NONE) ||
        (c.mode == SDL_BLENDMODE_NONE && c.colour != 0xffffffffu))
        return false;
    // A software texture's pixels stay where they are while it lives.
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(c.texture, nullptr, &pixels, &pitch) != 0) return false;
    SDL_UnlockTexture(c.texture);
    c.src = s;
    c.pixels = pixels;
    c.pitch = pitch;
    return true;
}

void SdlRenderer::Stamp(SDL_Texture* tex) {
    SDL_SetTextureUserData(tex, reinterpret_cast<void*>(++serial_));
}

uintptr_t SdlRenderer::Serial(SDL_Texture* tex) {
    return reinterpret_cast<uintptr_t>(SDL_GetTextureUserData(tex));
}

void SdlRenderer::Run(const DrawCmd& c, const SDL_Rect& part) {
    SDL_Rect clip = Intersect(c.clip, part);
    if (clip.w <= 0 || clip.h <= 0) return;
    auto each = [&](auto&& draw) {
        if (!c.belowCover) return draw(clip);
        for (const SDL_Rect& strip : strips_)
            if (SDL_Rect r = Intersect(clip, strip); r.w > 0 && r.h > 0) draw(r);
    };
    SDL_Color col{Uint8(c.colour >> 16), Uint8(c.colour >> 8), Uint8(c.colour),
                  Uint8(c.colour >> 24)};
    if (c.ours) {
        SDL_RenderFlush(r_);  // what was queued lies beneath
        each([&](const SDL_Rect& r) {
            SDL_Rect in = Intersect(c.dst, r);
            if (in.w <= 0 || in.h <= 0) return;
            if (c.kind == DrawCmd::Kind::Fill)
                BlendFill(target_, in, col);
            else if (c.kind == DrawCmd::Kind::Rows)
                RowsPart(c, in);
            else
                CopyPart(c, in);
        });
        return;
    }
    if (c.kind == DrawCmd::Kind::Fill || c.kind == DrawCmd::Kind::Geometry) {
        SDL_SetRenderDrawBlendMode(r_, c.mode);
        SDL_SetRenderDrawColor(r_, col.r, col.g, col.b, col.a);
    } else {
        SDL_SetTextureBlendMode(c.texture, c.mode);
        SDL_SetTextureColorMod(c.texture, col.r, col.g, col.b);
        SDL_SetTextureAlphaMod(c.texture, col.a);
    }
    const SDL_Rect* src = c.whole ? nullptr : &c.src;
    const int quad[6] = {0, 1, 2, 1, 3, 2};
    each([&](const SDL_Rect& r) {
        SDL_RenderSetClipRect(r_, &r);
        switch (c.kind) {
            case DrawCmd::Kind::Fill:
                SDL_RenderFillRect(r_, &c.dst);
                break;
            case DrawCmd::Kind::Copy:
                SDL_RenderCopy(r_, c.texture, src, &c.dst);
                break;
            case DrawCmd::Kind::CopyEx:
                SDL_RenderCopyExF(r_, c.texture, src, &c.to, c.angle, nullptr, c.flip);
                break;
            case DrawCmd::Kind::Geometry:
                SDL_RenderGeometry(r_, nullptr, c.v, 4, quad, 6);
                break;
            case DrawCmd::Kind::Rows:  // only ever ours
                break;
        }
    });
}

void SdlRenderer::RowsPart(const DrawCmd& c, const SDL_Rect& part) {
    const blend::Kernels& k = blend::Best();
    auto* colours = static_cast<const Uint32*>(c.pixels);
    for (int row = 0; row < part.h; ++row) {
        Uint32 colour = colours[size_t(part.y + row - c.dst.y)];
        auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target_->pixels) +
                                             size_t(part.y + row) * target_->pitch) +
                   part.x;
        // A blend of an opaque pixel is a copy of it; a translucent one needs the blend.
        if (c.mode == SDL_BLENDMODE_NONE || colour >= 0xff000000u) {
            std::fill_n(to, part.w, colour);
        } else {
            scratch_.assign(size_t(part.w), colour);
            k.over(to, scratch_.data(), part.w);
        }
    }
}

void SdlRenderer::CopyPart(const DrawCmd& c, const SDL_Rect& part) {
    const blend::Kernels& k = blend::Best();
    int sx = c.src.x + part.x - c.dst.x, sy = c.src.y + part.y - c.dst.y;
    for (int y = 0; y < part.h; ++y) {
        auto* to = reinterpret_cast<uint32_t*>(static_cast<Uint8*>(target_->pixels) +
                                               size_t(part.y + y) * target_->pitch) +
                   part.x;
        auto* from = reinterpret_cast<const uint32_t*>(static_cast<const Uint8*>(c.pixels) +
                                                       size_t(sy + y) * c.pitch) +
                     sx;
        if (c.mode == SDL_BLENDMODE_NONE)
            blend::Copy(to, from, part.w);
        else if (c.colour == 0xffffffffu)
            k.over(to, from, part.w);
        else
            k.overModulated(to, from, part.w, c.colour);
    }
}

void SdlRenderer::Blit(SDL_Texture* tex, const SDL_Rect* src, int w, int h, const Transform& t,
                       engine::Vec2 center, bool opaque, Uint32 mod, const SDL_Rect* inked) {
    SDL_FPoint c = ToOutput(t.Apply(center));
    if (AxisAligned(t)) {
        SDL_Rect d{int(std::lround(c.x - w * 0.5f)), int(std::lround(c.y - h * 0.5f)), w, h};
        if (inked) d = {d.x + inked->x, d.y + inked->y, inked->w, inked->h};
        // An opaque 1:1 copy is a plain copy: nothing beneath shows through.
        Copy(tex, src, d, opaque && (mod >> 24) == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND,
             mod);
        return;
    }
    float sx = std::hypot(t.a, t.b), sy = std::hypot(t.c, t.d);
    float det = t.a * t.d - t.b * t.c;
    float angle = std::atan2(t.b, t.a) * 57.29578f;
    DrawCmd cmd = Cmd(DrawCmd::Kind::CopyEx, SDL_BLENDMODE_BLEND, mod);
    cmd.texture = tex;
    cmd.serial = Serial(tex);
    cmd.whole = !src;
    if (src) cmd.src = *src;
    cmd.to = {c.x - w * sx * 0.5f, c.y - h * sy * 0.5f, w * sx, h * sy};
    cmd.angle = -angle;
    cmd.flip = det < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    // Turned about its centre, it stays within the circle through its corners.
    float radius = std::hypot(cmd.to.w, cmd.to.h) * 0.5f + 2;
    int x0 = int(std::floor(c.x - radius)), y0 = int(std::floor(c.y - radius));
    int x1 = int(std::ceil(c.x + radius)), y1 = int(std::ceil(c.y + radius));
    cmd.reach = Intersect(cmd.clip, {x0, y0, x1 - x0, y1 - y0});
    list_.push_back(cmd);
}

void SdlRenderer::Fill(engine::Color c, engine::Vec2 center, engine::Vec2 size,
                       const Transform& t) {
    SDL_Color col{Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
    if (t.b == 0 && t.c == 0 && t.a > 0 && t.d > 0) {
        SDL_FPoint p0 = ToOutput(t.Apply({center.x - size.x / 2, center.y + size.y / 2}));
        SDL_FPoint p1 = ToOutput(t.Apply({center.x + size.x / 2, center.y - size.y / 2}));
        int l = int(std::lround(p0.x)), tp = int(std::lround(p0.y));
        FillRect({l, tp, int(std::lround(p1.x)) - l, int(std::lround(p1.y)) - tp}, col,
                 col.a < 255);
        return;
    }
    DrawCmd cmd = Cmd(DrawCmd::Kind::Geometry, SDL_BLENDMODE_BLEND,
                      Uint32(col.a) << 24 | Uint32(col.r) << 16 | Uint32(col.g) << 8 | col.b);
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    int i = 0;
    for (float sy : {0.5f, -0.5f})
        for (float sx : {-0.5f, 0.5f}) {
            SDL_FPoint p = ToOutput(t.Apply({center.x + size.x * sx, center.y + size.y * sy}));
            cmd.v[i++] = {p, col, {0, 0}};
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
    int l = int(std::floor(x0)) - 1, tp = int(std::floor(y0)) - 1;
    cmd.reach =
        Intersect(cmd.clip, {l, tp, int(std::ceil(x1)) + 1 - l, int(std::ceil(y1)) + 1 - tp});
    list_.push_back(cmd);
}

SDL_Texture* SdlRenderer::MakeTexture(SDL_Surface* s) {
    SDL_Surface* converted = nullptr;
    if (s->format->format != kFormat) {
        converted = SDL_ConvertSurfaceFormat(s, kFormat, 0);
        if (!converted) return nullptr;
        s = converted;
    }
    SDL_Texture* tex = nullptr;
    if (software_) {
        // Streaming, so that our own blend can read its pixels.
        tex = SDL_CreateTexture(r_, kFormat, SDL_TEXTUREACCESS_STREAMING, s->w, s->h);
        if (tex && SDL_UpdateTexture(tex, nullptr, s->pixels, s->pitch) != 0)
            SDL_DestroyTexture(tex), tex = nullptr;
    } else {
        tex = SDL_CreateTextureFromSurface(r_, s);
    }
    if (converted) SDL_FreeSurface(converted);
    if (!tex) return nullptr;
    ++made_;
    Stamp(tex);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    return tex;
}

SdlRenderer::SpriteTex* SdlRenderer::SpriteFor(const engine::SpritePtr& sprite) {
    SpriteTex& st = sprites_[sprite.get()];
    st.used = now_;
    if (!st.hold) st.hold = sprite, Learn(st);
    return st.failed ? nullptr : &st;
}

bool SdlRenderer::LearnHeader(SpriteTex& st) {
    PngRows rows(st.hold->file);
    if (!rows.Ok()) return false;
    st.w = rows.Width(), st.h = rows.Height();
    st.opaque = st.knownOpaque = st.opaqueFound = rows.Opaque();
    st.byHeader = true;
    return true;
}

SdlRenderer::SpriteTex* SdlRenderer::CoverSpriteFor(const engine::SpritePtr& sprite) {
    SpriteTex& st = sprites_[sprite.get()];
    if (!st.hold && !sprite->rgba) {
        st.hold = sprite, st.used = now_;
        // Only one without alpha can hide what lies beneath, its pixels unseen.
        if (LearnHeader(st) && st.knownOpaque) return &st;
        st.byHeader = false;
        Learn(st);
        return st.failed ? nullptr : &st;
    }
    return SpriteFor(sprite);
}

void SdlRenderer::DropIfLarge(SpriteTex& st) {
    // A screen-sized image is drawn at one size; holding its pixels beside its texture would
    // double the largest thing in memory. Smaller ones wait for the end of the frame, as the
    // same sprite is often drawn at several sizes in one frame.
    if (st.surface && size_t(st.surface->pitch) * st.surface->h >= kLargeBytes)
        SDL_FreeSurface(st.surface), st.surface = nullptr;
}

void SdlRenderer::Learn(SpriteTex& st) {
    if (SDL_Surface* s = Pixels(st)) st.w = s->w, st.h = s->h;
}

void SdlRenderer::Preload(const engine::ViewNode& n, std::vector<SpriteTex*>& fresh) {
    if (!n.ActiveSelf() || n.IsDestroyed()) return;
    for (auto& c : n.Components()) {
        auto* iv = c->enabled ? dynamic_cast<const engine::ImageView*>(c.get()) : nullptr;
        const engine::SpritePtr* sprite =
            iv ? (iv->overrideSprite ? &iv->overrideSprite : &iv->sprite) : nullptr;
        if (!sprite || !*sprite || (*sprite)->rgba) continue;
        // What the draw would skip (invisible, empty) is not decoded either.
        bool empty = iv->type == engine::ImageType::Filled && iv->fillAmount <= 0;
        if (Mul(iv->color, iv->tint).a <= 0 || n.size.x <= 0 || n.size.y <= 0 || empty) continue;
        SpriteTex& st = sprites_[sprite->get()];
        if (!st.hold) st.hold = *sprite, st.used = now_, fresh.push_back(&st);
        if (st.counted != frame_) st.counted = frame_, st.pending = 0;
        ++st.pending;
    }
    for (size_t i = 0; i < n.ChildCount(); ++i)
        Preload(*n.Child(i), fresh);
}

void SdlRenderer::Preload(const engine::FrameLoop& loop) {
    // A new screen's images are decoded side by side: PNG decoding is most of a first frame.
    std::vector<SpriteTex*> fresh;
    for (auto& root : loop.Roots())
        Preload(*root, fresh);
    if (loop.Overlay()) Preload(*loop.Overlay(), fresh);
    // A large PNG drawn once in the frame is known from its header: it is decoded as it is drawn,
    // straight into its copy at the drawn size, so its full-size pixels never exist. Not a
    // nine-slice: one kept in pieces wants its whole pixels.
    std::erase_if(fresh, [](SpriteTex* st) {
        const engine::Sprite& s = *st->hold;
        bool sliced = s.border[0] > 0 || s.border[1] > 0 || s.border[2] > 0 || s.border[3] > 0;
        return st->pending == 1 && !sliced &&
               size_t(s.pixelWidth()) * s.pixelHeight() * 4 >= kOwnBlock && LearnHeader(*st);
    });
    // A browser build without threads decodes them one after another.
    if (fresh.size() < 2 || std::thread::hardware_concurrency() < 2) {
        for (SpriteTex* st : fresh)
            Learn(*st);
        return;
    }
    // A few threads: the screen's largest picture bounds the time anyway, and more threads only
    // queue for the address space (each fresh page faults under one lock), spending CPU to no gain.
    size_t workers = std::min<size_t>(
        {fresh.size(), kDecodeThreads, std::max(1u, std::thread::hardware_concurrency())});
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (size_t w = 0; w < workers; ++w)
        pool.emplace_back([&] {
            for (size_t i; (i = next++) < fresh.size();)
                Learn(*fresh[i]);
        });
    for (std::thread& t : pool)
        t.join();
}

SDL_Surface* SdlRenderer::Pixels(SpriteTex& st) {
    if (st.surface || st.failed) return st.surface;
    const engine::Sprite& sprite = *st.hold;
    if (sprite.rgba) {
        int w = sprite.width, h = sprite.height;
        if (w > 0 && h > 0 && sprite.rgba->size() >= size_t(w) * h * 4) {
            SDL_Surface* raw = SDL_CreateRGBSurfaceWithFormatFrom(
                const_cast<uint8_t*>(sprite.rgba->data()), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
            if (raw) st.surface = SDL_ConvertSurfaceFormat(raw, kFormat, 0), SDL_FreeSurface(raw);
        }
    } else if (PngPixels png = LoadPngFile(sprite.file); png.surface) {
        st.surface = png.surface;
        st.knownOpaque = png.opaque;
    } else if (SDL_Surface* raw = IMG_Load(sprite.file.c_str())) {
        st.surface = SDL_ConvertSurfaceFormat(raw, kFormat, 0);
        SDL_FreeSurface(raw);
    }
    st.failed = !st.surface;
    if (st.surface && !st.opaqueFound)
        st.opaque = st.knownOpaque || AllOpaque(st.surface), st.opaqueFound = true;
    return st.surface;
}

SdlRenderer::Shown SdlRenderer::TextureFor(const engine::SpritePtr& sprite, SpriteTex& st,
                                           engine::ImageType type, int w, int h, Uint32 rgb,
                                           bool inPieces, bool cropped) {
    const float* b = sprite->border;
    bool sliced =
        type == engine::ImageType::Sliced && (b[0] > 0 || b[1] > 0 || b[2] > 0 || b[3] > 0);
    bool tiled = type == engine::ImageType::Tiled;
    int tw = 0, th = 0;
    if (tiled) {
        // One tile at its drawn size; the draw repeats it.
        tw = std::max(1, int(std::lround(sprite->width * k_)));
        th = std::max(1, int(std::lround(sprite->height * k_)));
        w = tw, h = th;
    }
    bool native = !sliced && w == st.w && h == st.h && rgb == 0xffffff;
    if (native) {
        if (!st.texture) {
            if (SDL_Surface* src = Pixels(st)) st.texture = MakeTexture(src), DropIfLarge(st);
        }
        return {st.texture, st.opaque, tw, th};
    }
    inPieces = inPieces && sliced && (st.flatCentre != 0 || st.rowsAlike != 0);
    int kind = sliced ? int(engine::ImageType::Sliced) : int(engine::ImageType::Simple);
    cropped = cropped && !sliced && !tiled;
    // Pieces, or the whole image where the centre is not one colour.
    DerivedKey pieceKey{sprite.get(), kind + kPiecesKind, w, h, rgb};
    if (auto it = inPieces ? shaped_.find(pieceKey) : shaped_.end(); it != shaped_.end()) {
        it->second.used = now_;
        if (!it->second.pieces.empty()) return {nullptr, it->second.opaque, tw, th, &it->second};
        inPieces = false;  // this size was found not worth it
    }
    DerivedKey key{sprite.get(), kind + (cropped ? kCroppedKind : 0), w, h, rgb};
    if (auto it = shaped_.find(key); it != shaped_.end()) {
        it->second.used = now_;
        return {it->second.texture, it->second.opaque, tw, th, nullptr, it->second.inked};
    }
    // A picture known from its header is decoded row by row straight into its scaled copy,
    // unless it is drawn again later in this frame.
    const bool streamed = st.byHeader && !st.surface && !(st.counted == frame_ && st.pending > 1);
    SDL_Surface* src = streamed ? nullptr : Pixels(st);
    if (!src && !streamed) return {};
    const int sw = src ? src->w : st.w, sh = src ? src->h : st.h;
    // The slices' edges in the source (xs, ys) and in the image (xd, yd).
    Slices sl{{0, sw, sw, sw}, {0, sh, sh, sh}, {0, w, w, w}, {0, h, h, h}};
    if (sliced) {
        float ppu = sprite->pixelsPerUnit;
        int sl0 = std::min(sw, int(std::lround(b[0] * ppu)));
        int sb = std::min(sh, int(std::lround(b[1] * ppu)));
        int sr = std::min(sw - sl0, int(std::lround(b[2] * ppu)));
        int stp = std::min(sh - sb, int(std::lround(b[3] * ppu)));
        float dl = b[0] * k_, dr = b[2] * k_, db = b[1] * k_, dt = b[3] * k_;
        // Corners shrink together when the rect is smaller than its borders.
        if (dl + dr > w) dl *= w / (dl + dr), dr = w - dl;
        if (db + dt > h) db *= h / (db + dt), dt = h - db;
        sl = {{0, sl0, sw - sr, sw},
              {0, stp, sh - sb, sh},
              {0, int(std::lround(dl)), w - int(std::lround(dr)), w},
              {0, int(std::lround(dt)), h - int(std::lround(db)), h}};
    }
    // Not one colour, or too small to be worth it: this size is drawn whole from now on.
    auto drawnWhole = [&] {
        Derived& whole = shaped_[pieceKey];
        whole.hold = sprite, whole.used = now_;
    };
    if (inPieces && !streamed) {
        Derived d;
        d.hold = sprite, d.used = now_;
        if (MakePieces(st, src, sl, rgb, d)) {
            Derived& kept = shaped_[pieceKey] = std::move(d);
            DropIfLarge(st);
            return {nullptr, kept.opaque, tw, th, &kept};
        }
        drawnWhole();
    }
    // Made straight into the texture's own pixels: no second full-size copy while it is built.
    SDL_Texture* tex = SDL_CreateTexture(r_, kFormat, SDL_TEXTUREACCESS_STREAMING, w, h);
    void* pixels = nullptr;
    int pitch = 0;
    if (!tex || SDL_LockTexture(tex, nullptr, &pixels, &pitch) != 0) {
        if (tex) SDL_DestroyTexture(tex);
        return {};
    }
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, pitch, kFormat);
    if (!dst) {
        SDL_UnlockTexture(tex);
        SDL_DestroyTexture(tex);
        return {};
    }
    if (streamed) {
        // Whether pieces would be worth it is found on the way; in the rare case they are, or
        // when the file lets the rows down, the picture is decoded whole as any other.
        RowFacts facts(sl, inPieces, !st.opaqueFound);
        PngRows rows(sprite->file);
        auto next = [&](uint8_t* row) {
            if (!rows.Next(row)) return false;
            facts.Row(reinterpret_cast<const Uint32*>(row));
            return true;
        };
        bool done = rows.Ok() && rows.Width() == sw && rows.Height() == sh &&
                    StretchSlicesFromRows(sw, sh, next, sl, dst);
        if (done && inPieces) {
            st.rowsAlike = facts.alike, st.flatCentre = facts.flat ? facts.colour : 0;
            done = PiecesFor(st, sl) == PieceKind::None;
            if (!done) st.rowsAlike = -1, st.flatCentre = 1;  // found again from the whole
        }
        if (!done) {
            SDL_FreeSurface(dst);
            SDL_UnlockTexture(tex);
            SDL_DestroyTexture(tex);
            st.byHeader = false;
            return TextureFor(sprite, st, type, w, h, rgb, inPieces, cropped);
        }
        if (inPieces) drawnWhole();
        if (!st.opaqueFound) st.opaque = facts.opaque, st.opaqueFound = true;
    } else {
        StretchSlices(src, sl, dst);
    }
    if (rgb != 0xffffff) BakeColour(dst, rgb);
    bool opaque = st.opaque && AllOpaque(dst);
    SDL_FreeSurface(dst);
    SDL_Rect ink = cropped && !opaque ? Inked(pixels, pitch, w, h) : SDL_Rect{0, 0, 0, 0};
    SDL_Texture* part = nullptr;
    if (WorthCropping(ink, w, h))
        part = SDL_CreateTexture(r_, kFormat, SDL_TEXTUREACCESS_STREAMING, ink.w, ink.h);
    void* to = nullptr;
    int toPitch = 0;
    if (part && SDL_LockTexture(part, nullptr, &to, &toPitch) == 0) {
        for (int y = 0; y < ink.h; ++y)
            std::memcpy(static_cast<char*>(to) + y * toPitch,
                        static_cast<char*>(pixels) + (ink.y + y) * pitch + ink.x * 4,
                        size_t(ink.w) * 4);
        SDL_UnlockTexture(part);
    } else if (part) {
        SDL_DestroyTexture(part), part = nullptr;
    }
    SDL_UnlockTexture(tex);
    if (part) SDL_DestroyTexture(tex), tex = part;
    if (!part) ink = {0, 0, 0, 0};
    ++made_;
    Stamp(tex);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    Derived& made = shaped_[key];
    made.hold = sprite, made.texture = tex, made.opaque = opaque, made.used = now_,
    made.inked = ink;
    DropIfLarge(st);
    return {tex, opaque, tw, th, nullptr, ink};
}

SdlRenderer::PieceKind SdlRenderer::PiecesFor(const SpriteTex& st, const Slices& sl) const {
    const int w = sl.xd[3], h = sl.yd[3];
    // Only a part that is much of the image is worth the extra draws.
    auto worth = [&](int pw, int ph) {
        return pw > 0 && ph > 0 && size_t(pw) * ph * 4 >= size_t(w) * h;
    };
    if (target_ && st.rowsAlike > 0 && worth(sl.xd[2] - sl.xd[1], h)) return PieceKind::ByRows;
    if (st.flatCentre && st.flatCentre != 1 && worth(sl.xd[2] - sl.xd[1], sl.yd[2] - sl.yd[1]))
        return PieceKind::FlatCentre;
    return PieceKind::None;
}

bool SdlRenderer::MakePieces(SpriteTex& st, SDL_Surface* src, const Slices& sl, Uint32 rgb,
                             Derived& d) {
    const int *xs = sl.xs, *ys = sl.ys, *xd = sl.xd, *yd = sl.yd;
    const int w = xd[3], h = yd[3];
    SDL_Rect middle{xd[1], 0, xd[2] - xd[1], h}, centre{xd[1], yd[1], xd[2] - xd[1], yd[2] - yd[1]};
    // A middle column of one source pixel would be stretched from its neighbour's too.
    if (st.rowsAlike < 0) st.rowsAlike = xs[2] - xs[1] >= 2 && RowsAlike(src, xs[1], xs[2]);
    PieceKind kind = PiecesFor(st, sl);
    if (kind != PieceKind::ByRows && st.flatCentre == 1) {
        st.flatCentre = FlatColour(src, {xs[1], ys[1], xs[2] - xs[1], ys[2] - ys[1]});
        kind = PiecesFor(st, sl);
    }
    if (kind == PieceKind::None) return false;
    const bool byRows = kind == PieceKind::ByRows;
    // Each band is made by the same stretches as the whole image, so its pixels are the same.
    struct Band {
        SDL_Rect at;
        int i0, i1, j0, j1;  // the slices it holds: columns i0..i1-1 of rows j0..j1-1
    };
    std::vector<Band> bands;
    if (byRows)
        bands = {{{0, 0, xd[1], h}, 0, 1, 0, 3}, {{xd[2], 0, w - xd[2], h}, 2, 3, 0, 3}};
    else
        bands = {{{0, 0, w, yd[1]}, 0, 3, 0, 1},
                 {{0, yd[2], w, h - yd[2]}, 0, 3, 2, 3},
                 {{0, yd[1], xd[1], centre.h}, 0, 1, 1, 2},
                 {{xd[2], yd[1], w - xd[2], centre.h}, 2, 3, 1, 2}};
    bool opaque = st.opaque;
    for (const Band& band : bands) {
        if (band.at.w <= 0 || band.at.h <= 0) continue;
        SDL_Texture* tex =
            SDL_CreateTexture(r_, kFormat, SDL_TEXTUREACCESS_STREAMING, band.at.w, band.at.h);
        void* pixels = nullptr;
        int pitch = 0;
        SDL_Surface* dst = nullptr;
        if (tex && SDL_LockTexture(tex, nullptr, &pixels, &pitch) == 0)
            dst = SDL_CreateRGBSurfaceWithFormatFrom(pixels, band.at.w, band.at.h, 32, pitch,
                                                     kFormat);
        if (!dst) {
            if (tex) SDL_DestroyTexture(tex);
            Destroy(d);
            d.pieces.clear();
            return false;
        }
        SDL_FillRect(dst, nullptr, 0);
        for (int j = band.j0; j < band.j1; ++j)
            for (int i = band.i0; i < band.i1; ++i)
                StretchPart(
                    src, {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, dst,
                    {xd[i] - band.at.x, yd[j] - band.at.y, xd[i + 1] - xd[i], yd[j + 1] - yd[j]});
        if (rgb != 0xffffff) BakeColour(dst, rgb);
        opaque = opaque && AllOpaque(dst);
        SDL_FreeSurface(dst);
        SDL_UnlockTexture(tex);
        ++made_;
        Stamp(tex);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        d.pieces.push_back({tex, band.at});
    }
    if (byRows) {
        // The middle column's colour a row: its rows are one colour each, so a stretch to one
        // pixel's width gives each row what the whole stretch gives every pixel of it.
        SDL_Surface* column = SDL_CreateRGBSurfaceWithFormat(0, 1, h, 32, kFormat);
        if (!column) {
            Destroy(d);
            d.pieces.clear();
            return false;
        }
        SDL_FillRect(column, nullptr, 0);
        for (int j = 0; j < 3; ++j)
            StretchPart(src, {xs[1], ys[j], xs[2] - xs[1], ys[j + 1] - ys[j]}, column,
                        {0, yd[j], 1, yd[j + 1] - yd[j]});
        if (rgb != 0xffffff) BakeColour(column, rgb);
        opaque = opaque && AllOpaque(column);
        d.filled = middle;
        for (int y = 0; y < h; ++y)
            d.rowColours.push_back(*reinterpret_cast<const Uint32*>(
                static_cast<const Uint8*>(column->pixels) + size_t(y) * column->pitch));
        SDL_FreeSurface(column);
    } else {
        d.filled = centre;
        d.rowColours.assign(centre.h, rgb != 0xffffff ? Baked(st.flatCentre, rgb) : st.flatCentre);
    }
    d.opaque = opaque;
    d.serial = ++serial_;
    return true;
}

void SdlRenderer::DrawPieces(const Derived& d, int w, int h, const Transform& t) {
    // Placed where Blit would place the whole image.
    SDL_FPoint c = ToOutput(t.Apply({0, 0}));
    int x = int(std::lround(c.x - w * 0.5f)), y = int(std::lround(c.y - h * 0.5f));
    SDL_BlendMode mode = d.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    for (const Piece& p : d.pieces)
        Copy(p.texture, nullptr, {x + p.at.x, y + p.at.y, p.at.w, p.at.h}, mode, 0xffffffffu);
    // The rows of one colour, as the copy (or blend) of their pixels would write them.
    SDL_Rect area{x + d.filled.x, y + d.filled.y, d.filled.w, d.filled.h};
    if (target_) {
        DrawCmd rows = Cmd(DrawCmd::Kind::Rows, mode, 0xffffffffu);
        rows.ours = true;
        rows.serial = d.serial;
        rows.dst = area;
        rows.reach = Intersect(rows.clip, area);
        rows.pixels = d.rowColours.data();
        list_.push_back(rows);
        return;
    }
    for (int row = 0; row < area.h; ++row) {
        Uint32 colour = d.rowColours[size_t(row)];
        SDL_Color col{Uint8(colour >> 16), Uint8(colour >> 8), Uint8(colour), Uint8(colour >> 24)};
        FillRect({area.x, area.y + row, area.w, 1}, col, !d.opaque);
    }
}

bool SdlRenderer::Steady(const engine::ImageView& iv, Uint32 rgb) {
    colour_[&iv] = rgb;
    auto it = lastColour_.find(&iv);
    return it != lastColour_.end() && it->second == rgb;
}

void SdlRenderer::DrawImage(const engine::ImageView& iv, const engine::ViewNode& n,
                            const Transform& t) {
    engine::Color c = Mul(iv.color, iv.tint);
    if (c.a <= 0 || n.size.x <= 0 || n.size.y <= 0) return;
    const engine::SpritePtr& sprite = iv.overrideSprite ? iv.overrideSprite : iv.sprite;
    bool filled = iv.type == engine::ImageType::Filled;
    float fill = filled ? std::clamp(iv.fillAmount, 0.f, 1.f) : 1.f;
    if (fill <= 0) return;
    engine::Vec2 center{-n.size.x * 0.5f * (1 - fill), 0};
    if (!sprite) {
        Fill(c, center, {n.size.x * fill, n.size.y}, t);
        return;
    }
    SpriteTex* st = SpriteFor(sprite);
    if (!st) return;
    int w = int(std::lround(n.size.x * k_)), h = int(std::lround(n.size.y * k_));
    if (w <= 0 || h <= 0) return;
    Uint32 rgb = Uint32(Byte(c.r)) << 16 | Uint32(Byte(c.g)) << 8 | Byte(c.b);
    // A colour that holds is baked into a texture of its own, so the copy needs no modulation.
    bool bake = rgb != 0xffffff && Steady(iv, rgb);
    // Drawn 1:1, opaque and with no modulation left, a nine-slice may be drawn in pieces.
    bool inPieces = iv.type == engine::ImageType::Sliced && AxisAligned(t) && Byte(c.a) == 255 &&
                    (bake || rgb == 0xffffff);
    // Drawn 1:1 whole, a picture keeps only its inked pixels (see DrawText).
    bool cropped = iv.type == engine::ImageType::Simple && AxisAligned(t);
    Shown shown = TextureFor(sprite, *st, iv.type, w, h, bake ? rgb : 0xffffff, inPieces, cropped);
    // Its last draw in this frame has its texture: the decoded pixels are not kept beside it.
    if (st->counted == frame_ && --st->pending <= 0 && st->surface)
        SDL_FreeSurface(st->surface), st->surface = nullptr;
    if (shown.parts) return DrawPieces(*shown.parts, w, h, t);
    SDL_Texture* tex = shown.texture;
    if (!tex) return;
    Uint32 mod = Uint32(Byte(c.a)) << 24 | (bake ? 0xffffffu : rgb);
    bool opaque = shown.opaque && (bake || rgb == 0xffffff);
    if (shown.tileW > 0) {
        if (!AxisAligned(t)) return;  // no rotated or scaled patterns on this screen
        // Rows start from the bottom edge, columns from the left, clipped to the rectangle.
        SDL_Rect area = Placed(n, t), keep = clip_;
        SDL_Rect inner = Intersect(keep, area);
        if (inner.w <= 0 || inner.h <= 0) return;
        clip_ = inner;
        SDL_BlendMode mode = opaque && Byte(c.a) == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        int tw = shown.tileW, th = shown.tileH;
        for (int y = area.y + area.h - th; y > area.y - th; y -= th)
            for (int x = area.x; x < area.x + area.w; x += tw) {
                SDL_Rect d{x, y, tw, th}, seen;
                if (SDL_IntersectRect(&d, &inner, &seen)) Copy(tex, nullptr, d, mode, mod);
            }
        clip_ = keep;
        return;
    }
    if (filled) {
        SDL_Rect src{0, 0, int(std::lround(w * fill)), h};
        if (src.w > 0) Blit(tex, &src, src.w, h, t, center, opaque, mod);
    } else {
        Blit(tex, nullptr, w, h, t, {0, 0}, opaque, mod,
             shown.inked.w > 0 ? &shown.inked : nullptr);
    }
}

void SdlRenderer::DrawText(const engine::TextView& tv, const engine::ViewNode& n,
                           const Transform& t) {
    if (tv.text.empty() || tv.color.a <= 0) return;
    TextStyle st = TextStyleFor(tv, n);
    int w = int(std::lround(n.size.x * k_)), h = int(std::lround(n.size.y * k_));
    // Drawn 1:1, a text keeps only its inked pixels; turned or scaled, the whole bitmap (a scaled
    // copy would sample the edges differently).
    const int cropped = AxisAligned(t);
    const struct {
        int w, h;
        float k;
        int cropped;
    } dims{w, h, k_, cropped};
    std::string key(reinterpret_cast<const char*>(&dims), sizeof dims);
    key += st.Key();
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        TextBitmap bm = RasterText(fonts_, st, w, h, k_);
        TextTex tt{nullptr, bm.image.width, bm.image.height, bm.offsetX, bm.offsetY, now_};
        if (!bm.image.Empty()) {
            int pitch = bm.image.width * 4;
            SDL_Rect part{0, 0, bm.image.width, bm.image.height};
            if (cropped) {
                SDL_Rect ink = Inked(bm.image.rgba.data(), pitch, part.w, part.h);
                if (WorthCropping(ink, part.w, part.h)) part = tt.inked = ink;
            }
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
                bm.image.rgba.data() + size_t(part.y) * pitch + size_t(part.x) * 4, part.w, part.h,
                32, pitch, SDL_PIXELFORMAT_RGBA32);
            if (s) tt.texture = MakeTexture(s), SDL_FreeSurface(s);
        }
        if (texts_.size() >= kMaxTexts) TrimTexts();
        it = texts_.emplace(std::move(key), tt).first;
    }
    TextTex& tt = it->second;
    tt.used = now_;
    if (!tt.texture) return;
    engine::Vec2 center{-n.size.x * 0.5f + (tt.offsetX + tt.w * 0.5f) / k_,
                        n.size.y * 0.5f - (tt.offsetY + tt.h * 0.5f) / k_};
    Blit(tt.texture, nullptr, tt.w, tt.h, t, center, false, 0xffffffffu,
         tt.inked.w > 0 ? &tt.inked : nullptr);
}

void SdlRenderer::TrimTexts() {
    std::vector<std::pair<double, std::string>> old;
    for (auto& [key, t] : texts_)
        if (t.used < now_) old.emplace_back(t.used, key);
    std::sort(old.begin(), old.end());
    size_t drop = std::min(old.size(), texts_.size() - kMaxTexts * 3 / 4);
    for (size_t i = 0; i < drop; ++i) {
        auto it = texts_.find(old[i].second);
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        texts_.erase(it);
    }
}

void SdlRenderer::Sweep() {
    if (now_ >= lastSweep_ && now_ - lastSweep_ < 1) return;
    lastSweep_ = now_;
    auto stale = [&](double used) { return now_ - used > kKeepSeconds || used > now_; };
    std::erase_if(shaped_, [&](auto& e) {
        if (!stale(e.second.used)) return false;
        Destroy(e.second);
        return true;
    });
    std::erase_if(texts_, [&](auto& e) {
        if (!stale(e.second.used)) return false;
        if (e.second.texture) SDL_DestroyTexture(e.second.texture);
        return true;
    });
    std::erase_if(sprites_, [&](auto& e) {
        if (!stale(e.second.used)) return false;
        if (e.second.texture) SDL_DestroyTexture(e.second.texture);
        if (e.second.surface) SDL_FreeSurface(e.second.surface);
        return true;
    });
}

}  // namespace velmora::sdl
