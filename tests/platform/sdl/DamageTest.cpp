// Where two frames' draw lists differ, and the rectangles that say so.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/sdl/DrawList.h"

namespace velmora::sdl {
namespace {

const SDL_Rect kScreen{0, 0, 400, 600};

// Our 1:1 copy of texture `id` (never dereferenced here) with pixels of serial `serial`.
DrawCmd Copy(SDL_Rect at, uintptr_t id, uintptr_t serial = 1) {
    // The id is scaled only to make distinct, non-null pointers. Damage can tell two such copies
    // apart by texture, serial or place, which is what the cases below vary.
    DrawCmd c;
    c.ours = true;
    c.mode = SDL_BLENDMODE_BLEND;
    c.texture = reinterpret_cast<SDL_Texture*>(id * 16);
    c.serial = serial;
    c.dst = c.reach = at;
    c.clip = kScreen;
    return c;
}

// SDL's turned copy: drawn whole or not at all.
DrawCmd Turned(SDL_Rect reach, uintptr_t id) {
    // Starts as a plain copy, then drops `ours` and becomes a CopyEx, so a change that cuts its
    // reach must bring in the whole reach.
    DrawCmd c = Copy(reach, id);
    c.ours = false;
    c.kind = DrawCmd::Kind::CopyEx;
    c.angle = 30;
    return c;
}

// Tests pixel by pixel, so several rectangles may cover r between them. Right and bottom edges are
// exclusive, and an empty r counts as covered.
bool Covered(const std::vector<SDL_Rect>& set, const SDL_Rect& r) {
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            SDL_Point p{x, y};
            bool in = false;
            for (const SDL_Rect& s : set)
                in |= SDL_PointInRect(&p, &s) == SDL_TRUE;
            if (!in) return false;
        }
    return true;
}

// One shared pixel is enough; rectangles that only meet at an edge do not touch.
bool Touches(const std::vector<SDL_Rect>& set, const SDL_Rect& r) {
    for (const SDL_Rect& s : set)
        if (SDL_HasIntersection(&s, &r)) return true;
    return false;
}

TEST(Damage, TakesInWhatChangedAndLeavesTheRest) {
    // The background fills the screen, so listing it under `misses` demands no damage at all.
    const SDL_Rect bg{0, 0, 400, 600}, a{20, 20, 40, 40}, b{300, 500, 50, 50}, far{300, 20, 60, 30};
    // The arrow spans x 40 to 159. `moved` starts at x 120 and cuts into it, while `near` starts
    // at 170, ten pixels clear of its right edge.
    const SDL_Rect arrow{40, 200, 120, 120}, near{170, 250, 30, 30}, moved{120, 250, 30, 30};
    std::vector<DrawCmd> base{Copy(bg, 1), Copy(a, 2), Turned(arrow, 3), Copy(far, 4), Copy(b, 5)};
    // Order matters, since these are draw lists: the cases insert, remove or alter one entry and
    // keep the others in sequence. The moved copy goes from x 20..59 to 30..69, so its damage must
    // cover x 20..69, the 50-wide rectangle expected there.
    struct Case {
        const char* what;
        std::vector<DrawCmd> after;
        std::vector<SDL_Rect> covers, misses;
    } cases[] = {
        {"the same list", base, {}, {bg}},
        {"a copy moved: where it was and where it is",
         {Copy(bg, 1), Copy({30, 20, 40, 40}, 2), Turned(arrow, 3), Copy(far, 4), Copy(b, 5)},
         {{20, 20, 50, 40}},
         {arrow, far, b}},
        {"the same texture, its pixels written again",
         {Copy(bg, 1), Copy(a, 2), Turned(arrow, 3), Copy(far, 4, 2), Copy(b, 5)},
         {far},
         {a, arrow, b}},
        {"a draw added in the middle",
         {Copy(bg, 1), Copy(a, 2), Turned(arrow, 3), Copy({200, 400, 20, 20}, 9), Copy(far, 4),
          Copy(b, 5)},
         {{200, 400, 20, 20}},
         {a, arrow, far, b}},
        {"a draw taken away",
         {Copy(bg, 1), Copy(a, 2), Turned(arrow, 3), Copy(b, 5)},
         {far},
         {a, arrow, b}},
        {"a change that cuts SDL's turned copy takes all of it in",
         {Copy(bg, 1), Copy(a, 2), Turned(arrow, 3), Copy(far, 4), Copy(b, 5), Copy(moved, 6)},
         {moved, arrow},
         {a, far, b}},
        {"a change beside it leaves it out",
         {Copy(bg, 1), Copy(a, 2), Turned(arrow, 3), Copy(far, 4), Copy(b, 5), Copy(near, 6)},
         {near},
         {arrow, a, far, b}},
        {"everything new", {Copy(bg, 7)}, {bg}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // `covers` guards against stale pixels and `misses` against redrawing too much; a result
        // of the whole screen would pass the first check but fail the second.
        std::vector<SDL_Rect> damage = Damage(base, c.after, kScreen);
        for (const SDL_Rect& r : c.covers)
            EXPECT_TRUE(Covered(damage, r)) << r.x << "," << r.y;
        for (const SDL_Rect& r : c.misses)
            EXPECT_FALSE(Touches(damage, r)) << r.x << "," << r.y;
        for (const SDL_Rect& r : damage)
            EXPECT_TRUE(Covered({kScreen}, r)) << "outside the screen";
    }
}

// However the rectangles come, the set holds every pixel of each, few rectangles, none overlapping.
TEST(Damage, RectanglesAddUpWithoutOverlapAndStayFew) {
    std::mt19937 random(29);
    for (int run = 0; run < 50; ++run) {
        std::vector<SDL_Rect> set, added;
        for (int i = 0; i < 40; ++i) {
            std::uniform_int_distribution<int> at(0, 180), size(1, 30);
            // Corners lie in 0..180 and sides in 1..30, so forty rectangles crowd into about
            // 210x210 pixels and often overlap. Braces evaluate left to right, which keeps the
            // seeded sequence the same on each run.
            SDL_Rect r{at(random), at(random), size(random), size(random)};
            AddDamage(set, r);
            added.push_back(r);
            // The rules are checked after each addition, not just at the end, because they must
            // hold for any set a caller may stop at.
            ASSERT_LE(set.size(), kMaxDamage);
            for (size_t j = 0; j < set.size(); ++j)
                for (size_t k = j + 1; k < set.size(); ++k)
                    ASSERT_FALSE(SDL_HasIntersection(&set[j], &set[k])) << "run " << run;
            // Earlier rectangles are tested again, since making room for a new one may reshape the
            // set and must not lose pixels already recorded.
            for (const SDL_Rect& a : added)
                ASSERT_TRUE(Covered(set, a)) << "run " << run << " lost " << a.x << "," << a.y;
        }
    }
    std::vector<SDL_Rect> set;
    AddDamage(set, {5, 5, 0, 10});
    EXPECT_TRUE(set.empty()) << "an empty rectangle adds nothing";
}

}  // namespace
}  // namespace velmora::sdl
