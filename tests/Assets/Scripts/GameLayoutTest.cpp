/*
 * Checks how the game turns a screen in pixels into layout units, stacks its boxes above the
 * banner area, and builds images, buttons and labels. The metric tests write the shared Screen
 * first and then attach a fresh game, because the metrics are read back with no frame step in
 * between. The box tests start a game through the fixture, then replace or update its metrics and
 * read the box positions. The factory tests need no started game: they build nodes through static
 * GameFace calls and compare the components with tables of cases.
 */
#include "Assets/Scripts/GameFace.h"
#include "GameFixture.h"
#include "platform/engine/ButtonView.h"
#include "platform/engine/Time.h"

using namespace testing_game;
using engine::ButtonView;
using engine::ImageType;
using engine::ImageView;
using engine::TextAnchor;
using engine::TextView;
using velmora::GameFace;

using Layout = GameFixture;

namespace {
constexpr float kTol = 0.01f;

// The caller's label goes into the failure message, since the failing line lies in here and is the
// same for each caller.
void ExpectNear(engine::Vec2 v, float x, float y, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(v.x, x, kTol);
    EXPECT_NEAR(v.y, y, kTol);
}
}  // namespace

// One scale serves both axes: the smallest that leaves the safe area at least 640 by 1136 units.
// For 1080 by 1920 px it is 640 / 1080, which makes the height 1137.78. For 1440 by 1080 px the
// height decides, 1136 / 1080, which makes the width 1514.67.
TEST_F(Layout, ScreenMetricsAndBannerEstimateFitTheDesignIntoTheSafeArea) {
    // Safe areas start at the lower left corner and span the screen's width.
    struct Case {
        const char* screen;
        int w, h;
        float safeH, dpi;
        // The banner column fits a height of 90 px at 160 dpi that grows with the density, is
        // converted to units and is then held between 100 and 15% of winH. At 480 dpi that is 270
        // px * 1137.78 / 1920 = 160. At 600 dpi it would be 200, so the cap of 170.67 applies.
        float winW, winH, safeW, safeSizeH, posY, banner;
    } cases[] = {
        {"tall, 480 dpi", 1080, 1920, 1920, 480, 640, 1137.78f, 640, 1137.78f, 0, 160},
        {"tall, 160 dpi: raised to 100", 1080, 1920, 1920, 160, 640, 1137.78f, 640, 1137.78f, 0,
         100},
        {"tall, no density", 1080, 1920, 1920, 0, 640, 1137.78f, 640, 1137.78f, 0, 100},
        {"tall, 600 dpi: 15% of the height", 1080, 1920, 1920, 600, 640, 1137.78f, 640, 1137.78f, 0,
         170.67f},
        {"notch cuts 90 px at the top", 1080, 2340, 2250, 420, 640, 1386.67f, 640, 1333.33f,
         -26.67f, 140},
        {"wide: fitted to the height", 1440, 1080, 1080, 420, 1514.67f, 1136, 1514.67f, 1136, 0,
         170.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        // Current() hands out a shared object, so a row sets the fields its results depend on, and
        // does so before the game is attached.
        engine::Screen& s = engine::Screen::Current();
        s.width = c.w, s.height = c.h;
        s.safeX = 0, s.safeY = 0, s.safeW = float(c.w), s.safeH = c.safeH;
        s.dpi = c.dpi;
        auto node = engine::ViewNode::Make("Game");
        GameFace* g = node->Attach(velmora::MakeGame(platform));
        ExpectNear(g->WinSize(), c.winW, c.winH, "WIN_SIZE");
        ExpectNear(g->SafeSize(), c.safeW, c.safeSizeH, "SAFE_SIZE");
        // Of these rows the notch one is off centre: its safe centre lies at 2250 / 2 = 1125 px,
        // 45 px below the screen centre at 1170, and 45 * 640 / 1080 = 26.67 units.
        ExpectNear(g->SafePosition(), 0, c.posY, "SAFE_POSITION");
        EXPECT_NEAR(g->BannerHeight(), c.banner, kTol);
    }
}

// The scale comes from the safe area, not from the whole screen. In the last row 1000 px of safe
// width become 640 units, a scale of 0.64. The safe centre at (520, 990) px lies (-20, 30) px from
// the screen centre, which gives (-12.8, 19.2).
TEST_F(Layout, SafePositionIsTheSafeAreaCentreSeenFromTheScreenCentre) {
    struct Case {
        const char* screen;
        int w, h;
        // Offsets count from the lower left corner and y grows upwards. In the first row the safe
        // centre is at 120 + 2130 / 2 = 1185 px against 1170, so the position is +15 px, or 8.89
        // units.
        float safeX, safeY, safeW, safeH;
        float safeSizeW, safeSizeH, posX, posY;
    } cases[] = {
        {"bar below, notch above", 1080, 2340, 0, 120, 1080, 2130, 640, 1262.22f, 0, 8.89f},
        {"wide, notch on the left", 2340, 1080, 130, 0, 2140, 1080, 2250.96f, 1136, 31.56f, 0},
        {"cut on every side", 1080, 1920, 20, 100, 1000, 1780, 640, 1139.2f, -12.8f, 19.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        engine::Screen& s = engine::Screen::Current();
        s.width = c.w, s.height = c.h;
        s.safeX = c.safeX, s.safeY = c.safeY, s.safeW = c.safeW, s.safeH = c.safeH;
        auto node = engine::ViewNode::Make("Game");
        GameFace* g = node->Attach(velmora::MakeGame(platform));
        ExpectNear(g->SafeSize(), c.safeSizeW, c.safeSizeH, "SAFE_SIZE");
        ExpectNear(g->SafePosition(), c.posX, c.posY, "SAFE_POSITION");
    }
}

// The two channels are separate components on the game's own node, so the reel channel can loop at
// half volume without touching the other's settings.
TEST_F(Layout, CreationSetsTheFrameRateAndTwoSilentChannels) {
    // Starts from a rate other than 60, so the check fails if creation leaves the rate alone.
    loop.time.targetFrameRate = 30;
    StartGame(false);
    EXPECT_EQ(loop.time.targetFrameRate, 60);
    ASSERT_NE(game->AudioSource(), nullptr);
    ASSERT_NE(game->ReelSource(), nullptr);
    EXPECT_NE(game->AudioSource(), game->ReelSource());
    EXPECT_EQ(game->AudioSource()->node(), game->node());
    EXPECT_EQ(game->ReelSource()->node(), game->node());
    EXPECT_FALSE(game->AudioSource()->IsPlaying());
    EXPECT_FALSE(game->ReelSource()->IsPlaying());
    // The reel channel has its clip, volume and loop flag ready, but creation must not start any
    // sound.
    EXPECT_TRUE(audio.played.empty());
    EXPECT_EQ(game->ReelSource()->Volume(), 0.5f);
    EXPECT_TRUE(game->ReelSource()->loop);
    // Ends the test here when the clip list is empty, because index 0 below would be out of range.
    ASSERT_FALSE(game->reelSound.empty());
    EXPECT_EQ(game->ReelSource()->clip, game->reelSound[0]);
}

// The callback takes the banner's height in pixels, replaces the estimate with it and moves the
// boxes itself: the test makes no AdjustLayout call.
TEST_F(Layout, BannerHeightCallbackConvertsPixelsAndLaysTheBoxesOutAgain) {
    StartGame();
    game->OnBannerHeight(150);
    // 1137.78 * 150 / 1920 + 5; the floor of 100 belongs to the estimate only.
    EXPECT_NEAR(game->BannerHeight(), 93.89f, kTol);
    // g = (68 + 568.89 - 93.89 - 477) / 4 = 16.5
    EXPECT_NEAR(game->PanelBox()->localPosition.y, -95.5f, kTol);
    // With a gap g the centres lie at -79 - g, -271 - 2g and -362.5 - 3g, so g = 16.5 gives -95.5,
    // -304 and -412.
    EXPECT_NEAR(game->StatBox()->localPosition.y, -304.0f, kTol);
    EXPECT_NEAR(game->ButtonBox()->localPosition.y, -412.0f, kTol);
}

// The three upper boxes are 294, 90 and 93 units high, 477 together. They share the space from y =
// 68 down to the banner area, so the gap is (68 + 568 - 100 - 477) / 4 = 14.75: one above each of
// them and one below the last.
TEST_F(Layout, AdjustLayoutStacksTheBoxesWithFourEqualGapsAboveTheBanner) {
    StartGame();
    // Set after StartGame, which works out metrics of its own that would replace these.
    velmora::SetScreen(*game, {.WIN_SIZE = velmora::Vec2{640, 1136},
                               .SAFE_SIZE = velmora::Vec2{640, 1136},
                               .SAFE_POSITION = velmora::Vec2{0, 0},
                               .BANNER_HEIGHT = 100});
    game->AdjustLayout();
    // The safe area is centred on the screen here, so no box is shifted sideways.
    for (auto* box : {game->PanelBox(), game->StatBox(), game->ButtonBox(), game->BottomBox()})
        EXPECT_EQ(box->localPosition.x, 0);
    // The panel's centre is 68 - 14.75 - 294 / 2 = -93.75 and its lower edge -240.75. One more gap
    // and half of 90 below that edge puts the stat box at -300.5.
    EXPECT_NEAR(game->PanelBox()->localPosition.y, -93.75f, kTol);
    EXPECT_NEAR(game->StatBox()->localPosition.y, -300.5f, kTol);
    EXPECT_NEAR(game->ButtonBox()->localPosition.y, -406.75f, kTol);
    // The bottom box covers the banner and half of the lowest gap, 100 + 14.75 / 2 = 107.375. It
    // stands on the lower edge at -568, so its centre is -568 + 53.6875 = -514.3125.
    ExpectNear(game->BottomBox()->size, 606, 107.375f, "bottom box size");
    EXPECT_NEAR(game->BottomBox()->localPosition.y, -514.3125f, kTol);
    // The button box's lower edge lies one gap (14.75) above the banner area at -468.
    EXPECT_NEAR(game->ButtonBox()->localPosition.y - 93 / 2.0f, -468 + 14.75f, kTol);
}

// Without a view the boxes are null and both calls must pass over them, yet the banner height is
// still converted and stored.
TEST_F(Layout, AdjustLayoutWithoutAViewSkipsTheMissingBoxes) {
    StartGame(false);
    game->AdjustLayout();
    game->OnBannerHeight(150);
    EXPECT_FALSE(game->PanelBox());
    EXPECT_NEAR(game->BannerHeight(), 93.89f, kTol);
}

// A size of {0, 0} asks for the sprite's own size, and there the overloads part: given a path, the
// draw mode argument is dropped and the image stays Simple; given a sprite, it is applied. With an
// explicit size both apply it.
TEST_F(Layout, CreateImageOverloadsDifferInTheDrawModeAtNativeSize) {
    // The path rows are compared with this separately loaded sprite, so loading the same path
    // again must give an equal handle.
    engine::SpritePtr pattern = engine::Resources::LoadSprite("Images/pattern");
    ASSERT_TRUE(pattern);
    const engine::Vec2 native{float(pattern->width), float(pattern->height)};
    const engine::Color tint{0.2f, 0.4f, 0.6f, 0.8f};
    const engine::Color white = engine::Color::White();
    const engine::Vec2 given{50, 60};
    struct Case {
        const char* what;
        // The table owns the built nodes, which have no parent, and frees them when the test ends.
        std::unique_ptr<engine::ViewNode> node;
        const char* name;
        engine::Vec2 size;
        ImageType type;
        engine::Color color;
    } cases[] = {
        {"path, native size: draw mode left Simple",
         GameFace::CreateImage("pat", "Images/pattern", {0, 0}, ImageType::Tiled), "pat", native,
         ImageType::Simple, white},
        {"path, given size",
         GameFace::CreateImage("", "Images/pattern", given, tint, ImageType::Tiled), "Node", given,
         ImageType::Tiled, tint},
        {"sprite, native size: draw mode applied",
         GameFace::CreateImage("pat", pattern, {0, 0}, ImageType::Tiled), "pat", native,
         ImageType::Tiled, white},
        {"sprite, given size", GameFace::CreateImage("s", pattern, given, tint, ImageType::Sliced),
         "s", given, ImageType::Sliced, tint},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* image = c.node->GetComponent<ImageView>();
        ASSERT_NE(image, nullptr);
        // An empty name falls back to "Node", as the second row expects.
        EXPECT_EQ(c.node->Name(), c.name);
        EXPECT_EQ(c.node->Parent(), nullptr);
        EXPECT_EQ(image->sprite, pattern);
        ExpectNear(c.node->size, c.size.x, c.size.y, "size");
        EXPECT_EQ(image->type, c.type);
        EXPECT_EQ(image->color, c.color);
    }
    EXPECT_EQ(native.x, 128);  // pattern.png is 256 px drawn at 2 px a unit
}

// Without a sprite there is no native size to take, so the node stays at 100 by 100. The image
// component is added all the same, with an empty sprite, so a missing file does not leave the
// caller with a null node.
TEST_F(Layout, CreateImageWithoutSpriteKeepsTheDefaultSize) {
    auto missing = GameFace::CreateImage("m", "Images/no_such_sprite", {0, 0}, ImageType::Sliced);
    auto none = GameFace::CreateImage("n", engine::SpritePtr{}, {0, 0}, ImageType::Sliced);
    for (auto* n : {missing.get(), none.get()}) {
        EXPECT_FALSE(n->GetComponent<ImageView>()->sprite);
        ExpectNear(n->size, 100, 100, n->Name().c_str());
    }
}

// One extra sprite is enough to switch the button from tinting to swapping, and the state without
// a sprite stays empty. With neither, the tint transition remains.
TEST_F(Layout, CreateButtonSwapsSpritesOnlyWhenItHasOne) {
    const auto tint = ButtonView::Transition::ColorTint;
    const auto swap = ButtonView::Transition::SpriteSwap;
    struct Case {
        const char* pressed;
        const char* disabled;
        float w, h;  // 0, 0: native size
        ButtonView::Transition transition;
        const char* pressedPath;  // nullptr: none
        const char* disabledPath;
        // CreateButton takes no draw mode: it follows from the size, Simple at native size and
        // Sliced when a size such as 300 by 90 is given.
        ImageType type;
    } cases[] = {
        {"", "", 0, 0, tint, nullptr, nullptr, ImageType::Simple},
        {"", "Images/bt_gray", 0, 0, swap, nullptr, "Images/bt_gray", ImageType::Simple},
        {"Images/bt_spin_on", "", 0, 0, swap, "Images/bt_spin_on", nullptr, ImageType::Simple},
        {"Images/bt_spin_on", "Images/bt_gray", 300, 90, swap, "Images/bt_spin_on",
         "Images/bt_gray", ImageType::Sliced},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("pressed '") + c.pressed + "' disabled '" + c.disabled + "'");
        // Declared before the node because the click handler keeps a reference to it.
        int clicks = 0;
        auto node = GameFace::CreateButton(
            "b", "Images/bt_spin", {c.w, c.h}, [&] { ++clicks; }, c.pressed, c.disabled);
        auto* image = node->GetComponent<ImageView>();
        auto* button = node->GetComponent<ButtonView>();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->targetGraphic, image);
        EXPECT_EQ(image->sprite->path, "Images/bt_spin");
        EXPECT_EQ(image->type, c.type);
        EXPECT_EQ(image->color, engine::Color::White());
        // Testing the width is enough, as a row either leaves both sides at 0 or sets both.
        if (c.w == 0)
            ExpectNear(node->size, image->sprite->width, image->sprite->height, "native");
        else
            ExpectNear(node->size, c.w, c.h, "given");
        EXPECT_EQ(button->transition, c.transition);
        // The returned pointer belongs to the sprite, which the button still holds during the
        // check. EXPECT_STREQ matches nullptr with nullptr alone, so a missing sprite is told
        // apart from one with an empty path.
        auto path = [](const engine::SpritePtr& s) { return s ? s->path.c_str() : nullptr; };
        EXPECT_STREQ(path(button->spriteState.pressedSprite), c.pressedPath);
        EXPECT_STREQ(path(button->spriteState.disabledSprite), c.disabledPath);
        button->Click();
        EXPECT_EQ(clicks, 1);
    }
    // A null handler is not registered at all, so a click on such a button has nothing to call.
    auto silent = GameFace::CreateButton("", "Images/bt_spin", {0, 0}, nullptr, "", "");
    EXPECT_EQ(silent->GetComponent<ButtonView>()->ListenerCount(), 0u);
}

// The argument after the colour picks the overload. A Vec2 sets the node's size and turns best fit
// on; a bool sets best fit and leaves the node at 100 by 100. A font size also becomes the upper
// limit of best fit, while 0 keeps the component's defaults and turns best fit on even against
// false.
TEST_F(Layout, CreateLabelOverloadsSetSizeAndBestFit) {
    const engine::Color red{1, 0, 0, 1};
    const engine::Vec2 box{40, 60};
    const char* font = GameFace::COMMON_FONT;
    const auto align = TextAnchor::MiddleRight;
    // Read from a fresh component, so the rows with size 0 follow the engine's defaults if those
    // change.
    const int kDefaultSize = TextView{}.fontSize, kDefaultMax = TextView{}.maxSize;
    struct Case {
        const char* what;
        std::unique_ptr<engine::ViewNode> node;
        int fontSize, maxSize;
        bool bestFit;
        float w, h;
    } cases[] = {
        {"sized", GameFace::CreateLabel("L", font, "BET", 25, red, box, align, 1.5f), 25, 25, true,
         40, 60},
        {"sized, no font size", GameFace::CreateLabel("L", font, "BET", 0, red, box, align, 1.5f),
         kDefaultSize, kDefaultMax, true, 40, 60},
        {"best fit off", GameFace::CreateLabel("L", font, "BET", 30, red, false, align, 1.5f), 30,
         30, false, 100, 100},
        {"no font size turns best fit on anyway",
         GameFace::CreateLabel("L", font, "BET", 0, red, false, align, 1.5f), kDefaultSize,
         kDefaultMax, true, 100, 100},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* text = c.node->GetComponent<TextView>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(c.node->Name(), "L");
        ASSERT_TRUE(text->font);
        EXPECT_EQ(text->font->path, GameFace::COMMON_FONT);
        EXPECT_EQ(text->text, "BET");
        EXPECT_EQ(text->fontSize, c.fontSize);
        EXPECT_EQ(text->maxSize, c.maxSize);
        EXPECT_EQ(text->bestFit, c.bestFit);
        EXPECT_EQ(text->color, red);
        EXPECT_EQ(text->alignment, TextAnchor::MiddleRight);
        EXPECT_EQ(text->lineSpacing, 1.5f);
        ExpectNear(c.node->size, c.w, c.h, "size");
        EXPECT_FALSE(text->CatchesTouches());
    }
}

TEST_F(Layout, LabelsLetTouchesThroughToTheButtonBelow) {
    int clicks = 0;
    auto* root = loop.AddRoot(engine::ViewNode::Make("_canvas"));
    root->AddChild(GameFace::CreateButton(
        "b", "Images/bt_spin", {0, 0}, [&] { ++clicks; }, "", ""));
    // Added after the button, and its 400 by 400 box covers the tapped point. If labels caught
    // touches, the tap would end here and the count would stay 0.
    root->AddChild(GameFace::CreateLabel("", GameFace::COMMON_FONT, "OVER", 25,
                                         engine::Color::White(), engine::Vec2{400, 400},
                                         TextAnchor::MiddleCenter, 1));
    loop.Tap({0, 0});
    loop.Step(1 / 60.f);
    EXPECT_EQ(clicks, 1);
}
