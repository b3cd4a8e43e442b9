#include <algorithm>
#include <cstring>

#include "DrawList.h"

namespace velmora::sdl {

namespace {

bool Eq(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool Eq(const SDL_FRect& a, const SDL_FRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool Eq(const SDL_Vertex& a, const SDL_Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y && a.color.r == b.color.r &&
           a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a &&
           a.tex_coord.x == b.tex_coord.x && a.tex_coord.y == b.tex_coord.y;
}

bool Empty(const SDL_Rect& r) {
    return r.w <= 0 || r.h <= 0;
}

SDL_Rect Cut(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out{0, 0, 0, 0};
    if (!SDL_IntersectRect(&a, &b, &out)) out = {0, 0, 0, 0};
    return out;
}

SDL_Rect Join(const SDL_Rect& a, const SDL_Rect& b) {
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

int64_t Area(const SDL_Rect& r) {
    return int64_t(r.w) * r.h;
}

bool Holds(const SDL_Rect& outer, const SDL_Rect& r) {
    return r.x >= outer.x && r.y >= outer.y && r.x + r.w <= outer.x + outer.w &&
           r.y + r.h <= outer.y + outer.h;
}

// Overlapping rectangles are joined (a pixel is drawn once); so are touching ones and close
// ones whose box costs next to nothing more. Neighbours apart stay apart: each may lie under an
// opaque draw of its own (a reel's background), which then hides all beneath it there.
bool Joins(const SDL_Rect& a, const SDL_Rect& b) {
    if (SDL_HasIntersection(&a, &b)) return true;
    return Area(Join(a, b)) * 16 <= (Area(a) + Area(b)) * 17;
}

}  // namespace

bool Same(const DrawCmd& a, const DrawCmd& b) {
    if (a.kind != b.kind || a.ours != b.ours || a.belowCover != b.belowCover || a.mode != b.mode ||
        a.colour != b.colour || a.texture != b.texture || a.serial != b.serial ||
        !Eq(a.dst, b.dst) || !Eq(a.clip, b.clip))
        return false;
    bool sameSource = a.whole == b.whole && (a.whole || Eq(a.src, b.src));
    switch (a.kind) {
        case DrawCmd::Kind::Fill:
        case DrawCmd::Kind::Rows:
            return true;
        case DrawCmd::Kind::Copy:
            return sameSource;
        case DrawCmd::Kind::CopyEx:
            return sameSource && Eq(a.to, b.to) && a.angle == b.angle && a.flip == b.flip;
        case DrawCmd::Kind::Geometry:
            return std::equal(std::begin(a.v), std::end(a.v), std::begin(b.v),
                              [](const SDL_Vertex& x, const SDL_Vertex& y) { return Eq(x, y); });
    }
    return false;
}

void AddDamage(std::vector<SDL_Rect>& set, SDL_Rect r) {
    if (Empty(r)) return;
    for (;;) {
        auto it =
            std::find_if(set.begin(), set.end(), [&](const SDL_Rect& s) { return Joins(s, r); });
        if (it == set.end()) break;
        r = Join(*it, r);
        set.erase(it);
    }
    if (set.size() < kMaxDamage) return set.push_back(r);
    // One too many: joined to the one whose box grows least, which may then meet others.
    auto growth = [&](const SDL_Rect& s) { return Area(Join(s, r)) - Area(s); };
    auto best = std::min_element(set.begin(), set.end(), [&](const SDL_Rect& a, const SDL_Rect& b) {
        return growth(a) < growth(b);
    });
    SDL_Rect joined = Join(*best, r);
    set.erase(best);
    AddDamage(set, joined);
}

std::vector<SDL_Rect> Damage(const std::vector<DrawCmd>& before, const std::vector<DrawCmd>& after,
                             const SDL_Rect& bounds) {
    std::vector<SDL_Rect> set;
    auto add = [&](const DrawCmd& c) { AddDamage(set, Cut(c.reach, bounds)); };
    // Any alignment in order will do: a pixel outside every unshared draw's reach is drawn by
    // the same draws in the same order in both lists. Draws added or taken away are found a
    // short way ahead; past that, the two are taken as one draw that changed.
    constexpr size_t kLookAhead = 32;
    size_t i = 0, j = 0;
    // As many draws as before, the common case of a frame that moved things: draw for draw.
    if (before.size() == after.size())
        for (; i < before.size(); ++i, ++j)
            if (!Same(before[i], after[j])) add(before[i]), add(after[j]);
    while (i < before.size() && j < after.size()) {
        if (Same(before[i], after[j])) {
            ++i, ++j;
            continue;
        }
        size_t gone = 0, come = 0;
        for (size_t k = 1; k <= kLookAhead && !gone && !come; ++k) {
            if (i + k < before.size() && Same(before[i + k], after[j]))
                gone = k;
            else if (j + k < after.size() && Same(before[i], after[j + k]))
                come = k;
        }
        if (!gone && !come) gone = come = 1;
        for (; gone; --gone)
            add(before[i++]);
        for (; come; --come)
            add(after[j++]);
    }
    for (; i < before.size(); ++i)
        add(before[i]);
    for (; j < after.size(); ++j)
        add(after[j]);
    // SDL's own draws are drawn whole: one the damage cuts takes all of its reach in.
    for (bool grown = !set.empty(); grown;) {
        grown = false;
        for (const DrawCmd& c : after) {
            if (c.ours || c.kind == DrawCmd::Kind::Fill) continue;
            SDL_Rect r = Cut(c.reach, bounds);
            if (Empty(r)) continue;
            bool meets = false, inside = false;
            for (const SDL_Rect& s : set)
                meets |= SDL_HasIntersection(&s, &r), inside |= Holds(s, r);
            if (meets && !inside) AddDamage(set, r), grown = true;
        }
    }
    return set;
}

}  // namespace velmora::sdl
