#include "Assets/Scripts/Game.h"
#include "GameFixture.h"
#include "platform/engine/ButtonView.h"

using namespace testing_game;
using engine::ButtonView;
using engine::ImageType;
using engine::ImageView;
using engine::TextAnchor;
using engine::TextView;
using velmora::Game;

using Layout = GameFixture;

namespace {
constexpr float kTol = 0.01f;

void ExpectNear(engine::Vec2 v, float x, float y, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(v.x, x, kTol);
    EXPECT_NEAR(v.y, y, kTol);
}
}  // namespace

TEST_F(Layout, ScreenMetricsAndBannerEstimateFitTheDesignIntoTheSafeArea) {
    struct Case {
        const char* screen;
        int w, h;
        float sx, sy, sw, sh, dpi;
        engine::Vec2 win, safe, pos;
        float banner;
    } cases[] = {
        {"tall, full safe area, 480 dpi",
         1080,
         1920,
         0,
         0,
         1080,
         1920,
         480,
         {640, 1137.78f},
         {640, 1137.78f},
         {0, 0},
         160},
        {"tall, 160 dpi: raised to the floor",
         1080,
         1920,
         0,
         0,
         1080,
         1920,
         160,
         {640, 1137.78f},
         {640, 1137.78f},
         {0, 0},
         100},
        {"tall, no density reported",
         1080,
         1920,
         0,
         0,
         1080,
         1920,
         0,
         {640, 1137.78f},
         {640, 1137.78f},
         {0, 0},
         100},
        {"tall, 600 dpi: capped at 15% of the height",
         1080,
         1920,
         0,
         0,
         1080,
         1920,
         600,
         {640, 1137.78f},
         {640, 1137.78f},
         {0, 0},
         170.67f},
        {"notch cuts 90 px at the top",
         1080,
         2340,
         0,
         0,
         1080,
         2250,
         420,
         {640, 1386.67f},
         {640, 1333.33f},
         {0, -26.67f},
         140},
        {"wide: fitted to the height",
         1440,
         1080,
         0,
         0,
         1440,
         1080,
         420,
         {1514.67f, 1136},
         {1514.67f, 1136},
         {0, 0},
         170.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        engine::Screen& s = engine::Screen::Current();
        s.width = c.w, s.height = c.h;
        s.safeX = c.sx, s.safeY = c.sy, s.safeW = c.sw, s.safeH = c.sh;
        s.dpi = c.dpi;
        auto node = engine::ViewNode::Make("Game");
        Game* g = node->Attach(std::make_unique<Game>(platform));
        ExpectNear(g->WIN_SIZE, c.win.x, c.win.y, "WIN_SIZE");
        ExpectNear(g->SAFE_SIZE, c.safe.x, c.safe.y, "SAFE_SIZE");
        ExpectNear(g->SAFE_POSITION, c.pos.x, c.pos.y, "SAFE_POSITION");
        EXPECT_NEAR(g->BANNER_HEIGHT, c.banner, kTol);
    }
}

TEST_F(Layout, BannerHeightCallbackConvertsPixelsAndLaysTheBoxesOutAgain) {
    StartGame();
    game->OnBannerHeight(150);
    // 1137.78 * 150 / 1920 + 5; the floor of 100 belongs to the estimate only.
    EXPECT_NEAR(game->BANNER_HEIGHT, 93.89f, kTol);
    // g = (68 + 568.89 - 93.89 - 477) / 4 = 16.5
    EXPECT_NEAR(game->panelBox->localPosition.y, -95.5f, kTol);
    EXPECT_NEAR(game->statBox->localPosition.y, -304.0f, kTol);
    EXPECT_NEAR(game->buttonBox->localPosition.y, -412.0f, kTol);
}

TEST_F(Layout, AdjustLayoutStacksTheBoxesWithFourEqualGapsAboveTheBanner) {
    StartGame();
    game->WIN_SIZE = {640, 1136};
    game->SAFE_SIZE = {640, 1136};
    game->SAFE_POSITION = {0, 0};
    game->BANNER_HEIGHT = 100;
    game->AdjustLayout();
    for (auto* box :
         {game->panelBox.Get(), game->statBox.Get(), game->buttonBox.Get(), game->bottomBox.Get()})
        EXPECT_EQ(box->localPosition.x, 0);
    EXPECT_NEAR(game->panelBox->localPosition.y, -93.75f, kTol);
    EXPECT_NEAR(game->statBox->localPosition.y, -300.5f, kTol);
    EXPECT_NEAR(game->buttonBox->localPosition.y, -406.75f, kTol);
    ExpectNear(game->bottomBox->size, 606, 107.375f, "bottom box size");
    EXPECT_NEAR(game->bottomBox->localPosition.y, -514.3125f, kTol);
    // The button box's lower edge lies one gap (14.75) above the banner area at -468.
    EXPECT_NEAR(game->buttonBox->localPosition.y - 93 / 2.0f, -468 + 14.75f, kTol);
}

TEST_F(Layout, AdjustLayoutWithoutAViewSkipsTheMissingBoxes) {
    StartGame(false);
    game->AdjustLayout();
    game->OnBannerHeight(150);
    EXPECT_FALSE(game->panelBox);
    EXPECT_NEAR(game->BANNER_HEIGHT, 93.89f, kTol);
}

TEST_F(Layout, CreateImageOverloadsDifferInTheDrawModeAtNativeSize) {
    engine::SpritePtr pattern = engine::Resources::LoadSprite("Images/pattern");
    ASSERT_TRUE(pattern);
    const engine::Vec2 native{float(pattern->width), float(pattern->height)};
    const engine::Color tint{0.2f, 0.4f, 0.6f, 0.8f};
    struct Case {
        const char* what;
        std::unique_ptr<engine::ViewNode> node;
        const char* name;
        engine::Vec2 size;
        ImageType type;
        engine::Color color;
    } cases[] = {
        {"path, native size: draw mode left Simple",
         Game::CreateImage("pat", "Images/pattern", {0, 0}, ImageType::Tiled), "pat", native,
         ImageType::Simple, engine::Color::White()},
        {"path, given size",
         Game::CreateImage("", "Images/pattern", {50, 60}, tint, ImageType::Tiled),
         "Node",
         {50, 60},
         ImageType::Tiled,
         tint},
        {"sprite, native size: draw mode applied",
         Game::CreateImage("pat", pattern, {0, 0}, ImageType::Tiled), "pat", native,
         ImageType::Tiled, engine::Color::White()},
        {"sprite, given size",
         Game::CreateImage("s", pattern, {50, 60}, tint, ImageType::Sliced),
         "s",
         {50, 60},
         ImageType::Sliced,
         tint},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* image = c.node->GetComponent<ImageView>();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(c.node->Name(), c.name);
        EXPECT_EQ(c.node->Parent(), nullptr);
        EXPECT_EQ(image->sprite, pattern);
        ExpectNear(c.node->size, c.size.x, c.size.y, "size");
        EXPECT_EQ(image->type, c.type);
        EXPECT_EQ(image->color, c.color);
    }
    EXPECT_EQ(native.x, 128);  // pattern.png is 256 px drawn at 2 px a unit
}

TEST_F(Layout, CreateImageWithoutSpriteKeepsTheDefaultSize) {
    auto missing = Game::CreateImage("m", "Images/no_such_sprite", {0, 0}, ImageType::Sliced);
    auto none = Game::CreateImage("n", engine::SpritePtr{}, {0, 0}, ImageType::Sliced);
    for (auto* n : {missing.get(), none.get()}) {
        EXPECT_FALSE(n->GetComponent<ImageView>()->sprite);
        ExpectNear(n->size, 100, 100, n->Name().c_str());
    }
}

TEST_F(Layout, CreateButtonSwapsSpritesOnlyWhenItHasOne) {
    struct Case {
        const char* pressed;
        const char* disabled;
        engine::Vec2 size;
        ButtonView::Transition transition;
        const char* pressedPath;  // nullptr: none
        const char* disabledPath;
        ImageType type;
    } cases[] = {
        {"", "", {0, 0}, ButtonView::Transition::ColorTint, nullptr, nullptr, ImageType::Simple},
        {"",
         "Images/bt_gray",
         {0, 0},
         ButtonView::Transition::SpriteSwap,
         nullptr,
         "Images/bt_gray",
         ImageType::Simple},
        {"Images/bt_spin_on",
         "",
         {0, 0},
         ButtonView::Transition::SpriteSwap,
         "Images/bt_spin_on",
         nullptr,
         ImageType::Simple},
        {"Images/bt_spin_on",
         "Images/bt_gray",
         {300, 90},
         ButtonView::Transition::SpriteSwap,
         "Images/bt_spin_on",
         "Images/bt_gray",
         ImageType::Sliced},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("pressed '") + c.pressed + "' disabled '" + c.disabled + "'");
        int clicks = 0;
        auto node = Game::CreateButton(
            "b", "Images/bt_spin", c.size, [&] { ++clicks; }, c.pressed, c.disabled);
        auto* image = node->GetComponent<ImageView>();
        auto* button = node->GetComponent<ButtonView>();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->targetGraphic, image);
        EXPECT_EQ(image->sprite->path, "Images/bt_spin");
        EXPECT_EQ(image->type, c.type);
        EXPECT_EQ(image->color, engine::Color::White());
        if (c.size.x == 0)
            ExpectNear(node->size, image->sprite->width, image->sprite->height, "native");
        else
            ExpectNear(node->size, c.size.x, c.size.y, "given");
        EXPECT_EQ(button->transition, c.transition);
        auto path = [](const engine::SpritePtr& s) { return s ? s->path.c_str() : nullptr; };
        EXPECT_STREQ(path(button->spriteState.pressedSprite), c.pressedPath);
        EXPECT_STREQ(path(button->spriteState.disabledSprite), c.disabledPath);
        button->Click();
        EXPECT_EQ(clicks, 1);
    }
    auto silent = Game::CreateButton("", "Images/bt_spin", {0, 0}, nullptr, "", "");
    EXPECT_EQ(silent->GetComponent<ButtonView>()->ListenerCount(), 0u);
}

TEST_F(Layout, CreateLabelOverloadsSetSizeAndBestFit) {
    const engine::Color red{1, 0, 0, 1};
    struct Case {
        const char* what;
        std::unique_ptr<engine::ViewNode> node;
        int fontSize, maxSize;
        bool bestFit;
        engine::Vec2 size;
    } cases[] = {
        {"sized",
         Game::CreateLabel("L", Game::COMMON_FONT, "BET", 25, red, engine::Vec2{200, 100},
                           TextAnchor::MiddleRight, 1.5f),
         25,
         25,
         true,
         {200, 100}},
        {"sized, no font size",
         Game::CreateLabel("L", Game::COMMON_FONT, "BET", 0, red, engine::Vec2{40, 60},
                           TextAnchor::MiddleRight, 1.5f),
         TextView{}.fontSize,
         TextView{}.maxSize,
         true,
         {40, 60}},
        {"best fit off",
         Game::CreateLabel("L", Game::COMMON_FONT, "BET", 30, red, false, TextAnchor::MiddleRight,
                           1.5f),
         30,
         30,
         false,
         {100, 100}},
        {"no font size turns best fit on anyway",
         Game::CreateLabel("L", Game::COMMON_FONT, "BET", 0, red, false, TextAnchor::MiddleRight,
                           1.5f),
         TextView{}.fontSize,
         TextView{}.maxSize,
         true,
         {100, 100}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* text = c.node->GetComponent<TextView>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(c.node->Name(), "L");
        ASSERT_TRUE(text->font);
        EXPECT_EQ(text->font->path, Game::COMMON_FONT);
        EXPECT_EQ(text->text, "BET");
        EXPECT_EQ(text->fontSize, c.fontSize);
        EXPECT_EQ(text->maxSize, c.maxSize);
        EXPECT_EQ(text->bestFit, c.bestFit);
        EXPECT_EQ(text->color, red);
        EXPECT_EQ(text->alignment, TextAnchor::MiddleRight);
        EXPECT_EQ(text->lineSpacing, 1.5f);
        ExpectNear(c.node->size, c.size.x, c.size.y, "size");
        EXPECT_FALSE(text->CatchesTouches());
    }
}

TEST_F(Layout, LabelsLetTouchesThroughToTheButtonBelow) {
    int clicks = 0;
    auto* root = loop.AddRoot(engine::ViewNode::Make("_canvas"));
    root->AddChild(Game::CreateButton(
        "b", "Images/bt_spin", {0, 0}, [&] { ++clicks; }, "", ""));
    root->AddChild(Game::CreateLabel("", Game::COMMON_FONT, "OVER", 25, engine::Color::White(),
                                     engine::Vec2{400, 400}, TextAnchor::MiddleCenter, 1));
    loop.Tap({0, 0});
    loop.Step(1 / 60.f);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Layout, LanguageMapsTheSystemLanguageToATwoLetterCode) {
    struct Case {
        const char* system;
        const char* code;
    } cases[] = {
        {"Portuguese", "pt"}, {"Dutch", "en"}, {"English", "en"}, {"", "en"}, {"Japanese", "ja"},
    };
    for (const Case& c : cases) {
        engine::Screen::Current().language = c.system;
        EXPECT_EQ(Game::Language(), c.code) << c.system;
    }
}
