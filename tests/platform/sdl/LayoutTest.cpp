#include <gtest/gtest.h>

#include "platform/engine/ButtonView.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/ImageView.h"
#include "platform/sdl/Layout.h"

namespace velmora::sdl {
namespace {

engine::Screen MakeScreen(int w, int h, float sx, float sy, float sw, float sh) {
    engine::Screen s;
    s.width = w, s.height = h, s.safeX = sx, s.safeY = sy, s.safeW = sw, s.safeH = sh;
    return s;
}

struct Case {
    const char* name;
    engine::Screen screen;
    engine::Vec2 pixel, layout;
};

TEST(LayoutTest, PixelsAndLayoutUnitsMapBothWays) {
    const engine::Screen full = MakeScreen(1080, 1920, 0, 0, 1080, 1920);
    const engine::Screen notch = MakeScreen(1080, 2340, 0, 0, 1080, 2250);
    const engine::Screen wide = MakeScreen(1920, 1080, 0, 0, 1920, 1080);
    const Case cases[] = {
        {"full centre", full, {540, 960}, {0, 0}},
        {"full top left", full, {0, 0}, {-320, 568.8889f}},
        {"full bottom right", full, {1080, 1920}, {320, -568.8889f}},
        {"notch centre", notch, {540, 1170}, {0, 0}},
        {"notch top left", notch, {0, 0}, {-320, 693.3333f}},
        {"notch lower quarter", notch, {810, 1755}, {160, -346.6667f}},
        {"wide fits its height", wide, {1920, 0}, {1009.7778f, 568}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Vec2 l = PixelToLayout(c.screen, c.pixel);
        EXPECT_NEAR(l.x, c.layout.x, 1e-3);
        EXPECT_NEAR(l.y, c.layout.y, 1e-3);
        engine::Vec2 p = LayoutToPixel(c.screen, c.layout);
        EXPECT_NEAR(p.x, c.pixel.x, 1e-2);
        EXPECT_NEAR(p.y, c.pixel.y, 1e-2);
    }
}

TEST(LayoutTest, LetterboxKeepsAspectAndCentres) {
    const engine::Screen full = MakeScreen(1080, 1920, 0, 0, 1080, 1920);
    Letterbox tall = FitLetterbox(full, 720, 1440);  // bars above and below
    EXPECT_FLOAT_EQ(tall.scale, 720.f / 1080);
    EXPECT_FLOAT_EQ(tall.x, 0);
    EXPECT_FLOAT_EQ(tall.y, 80);
    Letterbox wide = FitLetterbox(full, 1600, 960);  // bars left and right
    EXPECT_FLOAT_EQ(wide.scale, 0.5f);
    EXPECT_FLOAT_EQ(wide.x, 530);
    EXPECT_FLOAT_EQ(wide.y, 0);

    engine::Vec2 centre = OutputToLayout(full, tall, {360, 720});
    EXPECT_NEAR(centre.x, 0, 1e-3);
    EXPECT_NEAR(centre.y, 0, 1e-3);
    engine::Vec2 top = OutputToLayout(full, tall, {0, 80});
    EXPECT_NEAR(top.x, -320, 1e-3);
    EXPECT_NEAR(top.y, 568.8889f, 1e-3);
}

// A tap given in screen pixels, converted as the window does, presses the button drawn there.
TEST(LayoutTest, TapInPixelsClicksTheButtonUnderIt) {
    struct TapCase {
        const char* name;
        engine::Screen screen;
        engine::Vec2 pixel;
        const char* expected;  // "" for none
    };
    const engine::Screen full = MakeScreen(1080, 1920, 0, 0, 1080, 1920);
    const engine::Screen notch = MakeScreen(1080, 2340, 0, 0, 1080, 2250);
    // Spin is 200x100 units at (100, -200): pixels x 540 + 100 * 1.6875 = 708.75 +- 168.75.
    const TapCase cases[] = {
        {"spin centre", full, {709, 1297}, "Spin"},
        {"spin left edge inside", full, {545, 1297}, "Spin"},
        {"left of spin", full, {535, 1297}, ""},
        {"bet", full, {371, 625}, "Bet"},
        {"spin on the tall screen", notch, {709, 1507}, "Spin"},
        {"bet on the tall screen", notch, {371, 835}, "Bet"},
    };
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::FrameLoop loop;
        engine::ViewNode* root = loop.AddRoot(engine::ViewNode::Make("_canvas"));
        std::string clicked;
        auto addButton = [&](const char* name, engine::Vec2 at) {
            engine::ViewNode* n = root->AddChild(engine::ViewNode::Make(name));
            n->localPosition = {at.x, at.y, 0};
            n->size = {200, 100};
            auto* image = n->AddComponent<engine::ImageView>();
            auto* button = n->AddComponent<engine::ButtonView>();
            button->targetGraphic = image;
            button->AddListener([&clicked, name] { clicked = name; });
        };
        addButton("Spin", {100, -200});
        addButton("Bet", {-100, 200});
        loop.Tap(PixelToLayout(c.screen, c.pixel));
        loop.Step(1 / 60.f);
        EXPECT_EQ(clicked, c.expected);
    }
}

}  // namespace
}  // namespace velmora::sdl
