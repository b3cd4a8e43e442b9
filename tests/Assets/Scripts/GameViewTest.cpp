/*
 * Starts the game on a test canvas and checks the main screen it builds: the tree of nodes, how
 * buttons react, what the counters show and where the layout puts the boxes. Screen size, stored
 * preferences and the resource root are set before StartGame, because start-up builds the screen
 * from them. Plain tests use the GameView fixture, and three classes derived from it run tables of
 * cases for screen shapes, background heights and button presses. The layout tests compare the
 * first layout with numbers worked out by hand, then call AdjustLayout and compare again.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "Assets/Scripts/Blink.h"
#include "Assets/Scripts/Effect.h"
#include "Assets/Scripts/Number.h"
#include "Assets/Scripts/Reel.h"
#include "GameFixture.h"
#include "platform/engine/ButtonView.h"
#include "platform/engine/Outline.h"
#include "platform/engine/RectClip.h"

using namespace testing_game;
using engine::ButtonView;
using engine::TextAnchor;
using engine::TextView;
using engine::ViewNode;

namespace {
// Expected places are written to two decimals, so 1137.777 compared with 1137.78 needs this slack.
constexpr float kTol = 0.01f;
const engine::Color kDarkRed{150 / 255.f, 0, 0, 1};

// Names come back in child order and may repeat, so the result is a vector: a set would lose both
// the order and the doubles.
std::vector<std::string> ChildNames(const ViewNode* n) {
    std::vector<std::string> out;
    for (size_t i = 0; i < n->ChildCount(); ++i)
        out.push_back(n->Child(i)->Name());
    return out;
}

void ExpectAt(const ViewNode* n, float x, float y) {
    // A failed ASSERT returns from this helper only: a null node is reported and not dereferenced,
    // and the calling test goes on with its next check.
    ASSERT_NE(n, nullptr);
    SCOPED_TRACE(n->Name());
    EXPECT_NEAR(n->localPosition.x, x, kTol);
    EXPECT_NEAR(n->localPosition.y, y, kTol);
    EXPECT_EQ(n->localPosition.z, 0);
}

void ExpectSize(const ViewNode* n, float w, float h) {
    ASSERT_NE(n, nullptr);
    SCOPED_TRACE(n->Name());
    EXPECT_NEAR(n->size.x, w, kTol);
    EXPECT_NEAR(n->size.y, h, kTol);
}

}  // namespace

// The helpers look nodes up afresh on each call and keep no pointers. Call them after StartGame,
// when the tree they search has been built.
class GameView : public GameFixture {
  protected:
    ViewNode* View() const { return canvas->FindChild("GameView"); }
    ViewNode* Path(const std::string& p) const { return loop.FindPath("_canvas/" + p); }
    // Order in the button box: 0 spin, 1 maximum bet, 2 bet one, 3 leaderboard, 4 free credits.
    ViewNode* Button(int i) const { return game->ButtonBox()->Child(i); }
};

TEST_F(GameView, TreeHoldsTheMainScreenInDrawingOrder) {
    StartGame();
    ASSERT_EQ(canvas->ChildCount(), 1u);
    ViewNode* view = canvas->Child(0);
    EXPECT_EQ(view->Name(), "GameView");
    EXPECT_EQ(ChildNames(view),
              (std::vector<std::string>{"Machine", "Node", "Panel Box", "Stat Box", "Button Box",
                                        "Bottom Banner"}));
    // Three children share the name "Panel", so they are taken by place: 0 to 2 are the reel
    // windows, 3 to 5 the covers of the same reels, and 6 the payline, drawn last.
    ViewNode* panel = view->FindChild("Panel Box");
    EXPECT_EQ(ChildNames(panel),
              (std::vector<std::string>{"Panel", "Panel", "Panel", "ReelCover_0", "ReelCover_1",
                                        "ReelCover_2", "Payline"}));
    ASSERT_EQ(game->ReelViews().size(), 3u);
    ASSERT_EQ(game->ReelCovers().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ViewNode* window = panel->Child(i);
        EXPECT_NE(window->GetComponent<engine::RectClip>(), nullptr);
        ASSERT_EQ(window->ChildCount(), 1u);
        ViewNode* reelNode = window->Child(0);
        std::string name = "Reel_" + std::to_string(i);
        EXPECT_EQ(reelNode->Name(), name);
        ExpectSize(reelNode, 200, 200);
        ExpectAt(reelNode, 0, 0);
        EXPECT_EQ(game->ReelViews()[i], reelNode->GetComponent<velmora::Reel>());
        // Cells are compared as a set because their order within the reel is not part of this
        // check. The count of 30 is compared as well, since a set alone would hide a name used
        // twice.
        std::set<std::string> cells, expected;
        for (size_t k = 0; k < reelNode->ChildCount(); ++k)
            cells.insert(reelNode->Child(k)->Name());
        for (int p = 0; p < 30; ++p)
            expected.insert(name + "_" + std::to_string(p));
        EXPECT_EQ(reelNode->ChildCount(), 30u);
        EXPECT_EQ(cells, expected);
        EXPECT_EQ(game->ReelCovers()[i], panel->Child(3 + i)->GetComponent<velmora::Effect>());
    }
    ViewNode* stats = view->FindChild("Stat Box");
    EXPECT_EQ(ChildNames(stats), (std::vector<std::string>{"Bet", "Win", "Credit"}));
    for (size_t i = 0; i < stats->ChildCount(); ++i)
        EXPECT_EQ(ChildNames(stats->Child(i)), (std::vector<std::string>(3, "Node")));
    ViewNode* buttons = view->FindChild("Button Box");
    ASSERT_EQ(buttons->ChildCount(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(buttons->Child(i)->Name(), "Node");
        EXPECT_NE(buttons->Child(i)->GetComponent<ButtonView>(), nullptr);
    }

    EXPECT_EQ(game->PanelBox(), panel);
    EXPECT_EQ(game->StatBox(), stats);
    EXPECT_EQ(game->ButtonBox(), buttons);
    EXPECT_EQ(game->BottomBox(), view->FindChild("Bottom Banner"));
    EXPECT_EQ(game->FreeCreditButton(), buttons->Child(4));
    EXPECT_EQ(game->BetNumber(), stats->Child(0)->Child(1)->GetComponent<TextView>());
    EXPECT_EQ(game->WinNumber(), stats->Child(1)->Child(1)->GetComponent<TextView>());
    // The credit counter is a component of another kind than the bet and win texts, so it is
    // compared by the node it sits on. The null check comes first because node() is called on it.
    ASSERT_NE(game->CreditNumber(), nullptr);
    EXPECT_EQ(game->CreditNumber()->node(), stats->Child(2)->Child(1));
}

// Sprites, sizes, colours, places and texts are in the golden dumps (GoldenTreeTest.cpp); this
// checks what a dump does not show: how buttons react, outlines and which labels let touches by.
TEST_F(GameView, ButtonsSwapOrTintAndLabelsLetTouchesThrough) {
    StartGame();
    // This button sits outside the button box and answers a press with a tint, while the five in
    // the box swap their sprite.
    EXPECT_EQ(Path("GameView/#1")->GetComponent<ButtonView>()->transition,
              ButtonView::Transition::ColorTint);
    for (const char* plate : {"Bet", "Win", "Credit"}) {
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(std::string(plate) + " label " + std::to_string(k));
            ViewNode* n = game->StatBox()->FindChild(plate)->Child(k);
            auto* text = n->GetComponent<TextView>();
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->lineSpacing, 1);
            EXPECT_FALSE(text->CatchesTouches());
            auto* outline = n->GetComponent<engine::Outline>();
            ASSERT_EQ(outline != nullptr, k == 1);  // only the lit digits
            if (outline) {
                EXPECT_EQ(outline->effectColor, kDarkRed);
            }
        }
    }
    const char* pressed[] = {"Images/bt_spin_on", "Images/bt_betmax_on", "Images/bt_betone_on",
                             "Images/bt_leader_on", "Images/bt_free_on"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(pressed[i]);
        auto* button = Button(i)->GetComponent<ButtonView>();
        EXPECT_EQ(button->transition, ButtonView::Transition::SpriteSwap);
        ASSERT_TRUE(button->spriteState.pressedSprite);
        EXPECT_EQ(button->spriteState.pressedSprite->path, pressed[i]);
        EXPECT_FALSE(button->spriteState.disabledSprite);
        auto* blink = Button(i)->GetComponent<velmora::Blink>();
        ASSERT_EQ(blink != nullptr, i == 4);
        if (blink) {
            EXPECT_TRUE(blink->isBlinking);
        }
    }
}

// The test steps no frame of its own, so a credit counter that began at 0 and counted up to 300
// would fail here.
TEST_F(GameView, CountersShowTheLoadedStateFromTheFirstFrame) {
    StartGame();
    EXPECT_EQ(game->CreditNumber()->_text->text, "300");
    EXPECT_FALSE(game->CreditNumber()->IsCounting());
    EXPECT_EQ(game->WinNumber()->text, "0");
    EXPECT_EQ(game->BetNumber()->text, "1");
}

TEST_F(GameView, CountersShowStoredCreditsGroupedAndTheStoredBet) {
    prefs.Write("Credit", "1234567");
    prefs.Write("Bet", "3");
    StartGame();
    EXPECT_EQ(game->CreditNumber()->_text->text, "1,234,567");
    EXPECT_EQ(game->BetNumber()->text, "3");
    EXPECT_EQ(game->WinNumber()->text, "0");
}

TEST_F(GameView, CreditCounterPlaysItsSoundOnEveryCountingStep) {
    StartGame();
    // Drops the sounds of start-up, so the counts below belong to this win alone: 25 on top of 300
    // credits, ending at 325.
    audio.played.clear();
    velmora::SetMachine(*game, {.win = 25});
    game->UpdateResult();
    std::string shown = game->CreditNumber()->_text->text;
    int steps = 0;
    // The limit of 600 frames ends the loop for a counter that never stops, which would otherwise
    // hang the test.
    for (int frame = 0; frame < 600 && game->CreditNumber()->IsCounting(); ++frame) {
        size_t before = std::count(audio.played.begin(), audio.played.end(), "shot:Sounds/credit");
        Step();
        size_t after = std::count(audio.played.begin(), audio.played.end(), "shot:Sounds/credit");
        const std::string& now = game->CreditNumber()->_text->text;
        // A frame that changed the text must add one sound and a frame that did not must add none,
        // so neither a silent step nor a doubled clip gets through.
        EXPECT_EQ(after - before, now != shown ? 1u : 0u) << "frame " << frame;
        if (now != shown) ++steps;
        shown = now;
    }
    EXPECT_EQ(shown, "325");
    // More than one step proves that the number counted up and did not jump straight to 325.
    EXPECT_GT(steps, 1);
    EXPECT_EQ(std::count(audio.played.begin(), audio.played.end(), "shot:Sounds/credit"), steps);
}

// Positions on a given screen, worked out by hand from the layout rule with T = P + 568
// ("Images/bg" is 1136 units high).
struct ScreenCase {
    const char* name;
    // These are pixels, while the fields from H on are in layout units of a canvas 640 wide: H =
    // 1920 * 640 / 1080 = 1137.78.
    int w, h;
    float safeH;
    // P is how far the middle of the safe area lies from the middle of the screen. With 90 px cut
    // at the top it is (2250 - 2340) / 2 * 640 / 1080 = -26.67.
    float H, P;
    // The machine spans from -H / 2 up to T. On the default screen its height is 568 + 568.89 =
    // 1136.89 and its middle (568 - 568.89) / 2 = -0.44.
    float machineH, machineY;
    // The place is 50 units in from the right edge and from the top of the safe area: 320 - 50 =
    // 270, and with the notch 666.67 - 26.67 - 50 = 590.
    float settingsX, settingsY;
    // The bottom box stands on the screen's lower edge and is B + g / 2 high: 140 + 2.486 =
    // 142.49, which puts its middle at -568.89 + 71.24 = -497.65.
    float panelY, statY, buttonY, bottomH, bottomY;
};

class GameViewScreens : public GameView, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(GameViewScreens, FirstLayoutFollowsTheRuleAndEqualsTheReLayout) {
    const ScreenCase& c = GetParam();
    engine::Screen& s = engine::Screen::Current();
    s.width = c.w, s.height = c.h;
    s.safeX = s.safeY = 0, s.safeW = float(c.w), s.safeH = c.safeH;
    s.dpi = 420;
    StartGame();
    // T rests on half of these 1136 units, so the expected places hold only while the shipped
    // picture keeps this height.
    ASSERT_EQ(engine::Resources::LoadSprite("Images/bg")->height, 1136);
    EXPECT_NEAR(game->WinSize().y, c.H, kTol);
    EXPECT_NEAR(game->SafePosition().y, c.P, kTol);

    ViewNode* view = View();
    ExpectSize(view, 640, c.H);
    ExpectAt(view, 0, 0);
    ViewNode* machine = view->FindChild("Machine");
    ExpectSize(machine, 640, c.machineH);
    ExpectAt(machine, 0, c.machineY);
    // The machine reaches from the screen's bottom edge to T.
    EXPECT_NEAR(c.machineY - c.machineH / 2, -c.H / 2, kTol);
    EXPECT_NEAR(c.machineY + c.machineH / 2, c.P + 568, kTol);
    ExpectAt(view->Child(1), c.settingsX, c.settingsY);

    // Used with the same numbers after the first layout and after AdjustLayout. The two get T in
    // different ways, and the boxes must not jump when the second one runs.
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        ExpectAt(game->PanelBox(), 0, c.panelY);
        ExpectAt(game->StatBox(), 0, c.statY);
        ExpectAt(game->ButtonBox(), 0, c.buttonY);
        ExpectSize(game->BottomBox(), 606, c.bottomH);
        ExpectAt(game->BottomBox(), 0, c.bottomY);
    };
    check("first layout");
    game->AdjustLayout();
    check("after AdjustLayout");
    ExpectAt(machine, 0, c.machineY);
    ExpectAt(view->Child(1), c.settingsX, c.settingsY);
}

INSTANTIATE_TEST_SUITE_P(, GameViewScreens,
                         ::testing::Values(
                             // a = 640/1080, B = 140, g = 4.972
                             ScreenCase{"Default", 1080, 1920, 1920, 1137.78f, 0, 1136.89f, -0.44f,
                                        270, 518.89f, -83.97f, -280.94f, -377.42f, 142.49f,
                                        -497.65f},
                             // 90 px cut at the top: P = -26.67, g = 29.417
                             ScreenCase{"Notch", 1080, 2340, 2250, 1386.67f, -26.67f, 1234.67f, -76,
                                        270, 590, -135.08f, -356.5f, -477.42f, 154.71f, -615.98f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BackgroundCase {
    const char* name;
    int height;  // of "Images/bg", in units
    // In the 1000 unit case T is 68 lower than with 1136 units, and the gap g shrinks by a quarter
    // of that, 17. Panel, stats and buttons therefore sit 51, 34 and 17 lower, and the bottom box
    // loses 8.5 in height.
    float machineH, machineY, panelY, statY, buttonY, bottomH, bottomY;
};

// The shipped resources with "Images/bg" swapped for one of another height (only its PNG header:
// the view reads the size, nothing here draws it).
class GameViewBackground : public GameView, public ::testing::WithParamInterface<BackgroundCase> {
  protected:
    std::filesystem::path root;
    void SetUp() override {
        namespace fs = std::filesystem;
        // mkdtemp writes the final name over the six X, so the pattern has to be a writable array.
        char pattern[] = "/tmp/velmora-bg-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        const fs::path shipped = VELMORA_SOURCE_DIR "/resources";
        for (const char* dir : {"Fonts", "Sounds"})
            fs::create_directory_symlink(shipped / dir, root / dir);
        // Images is a real directory with one link per picture. If the whole directory were a
        // link, writing bg.png below would write into the shipped resources.
        fs::create_directory(root / "Images");
        for (auto& e : fs::directory_iterator(shipped / "Images"))
            if (e.path().filename() != "bg.png")
                fs::create_symlink(e.path(), root / "Images" / e.path().filename());
        const int px = GetParam().height * 2;  // "bg" is drawn at 2 px a unit
        // The first 24 bytes of a PNG: the signature, the length and name of the IHDR chunk, then
        // width and height as four bytes each, high byte first. The width 0x0500 is 1280 px, or
        // 640 units. For a height of 1137 units px is 2274 = 0x08E2, so the last two bytes are
        // 0x08 and 0xE2. Two bytes are enough up to 65535 px.
        const unsigned char header[24] = {0x89,
                                          'P',
                                          'N',
                                          'G',
                                          '\r',
                                          '\n',
                                          0x1a,
                                          '\n',
                                          0,
                                          0,
                                          0,
                                          13,
                                          'I',
                                          'H',
                                          'D',
                                          'R',
                                          0,
                                          0,
                                          0x05,
                                          0x00,
                                          0,
                                          0,
                                          (unsigned char)(px >> 8),
                                          (unsigned char)(px & 0xff)};
        // The temporary stream is closed at the end of this statement, so the header is written
        // out before a sprite is loaded from it.
        std::ofstream(root / "Images" / "bg.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(header), sizeof header);
        engine::Resources::SetRoot(root.string());
    }
    void TearDown() override {
        // remove_all deletes the links and not the files they point to, and the error code keeps a
        // failed clean-up from throwing.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

TEST_P(GameViewBackground, FirstLayoutTakesHalfTheBackgroundHeightRoundedDown) {
    const BackgroundCase& c = GetParam();
    ASSERT_EQ(engine::Resources::LoadSprite("Images/bg")->height, c.height);
    StartGame();
    ViewNode* machine = View()->FindChild("Machine");
    ExpectSize(machine, 640, c.machineH);
    ExpectAt(machine, 0, c.machineY);
    ExpectAt(game->PanelBox(), 0, c.panelY);
    ExpectAt(game->StatBox(), 0, c.statY);
    ExpectAt(game->ButtonBox(), 0, c.buttonY);
    ExpectSize(game->BottomBox(), 606, c.bottomH);
    ExpectAt(game->BottomBox(), 0, c.bottomY);

    // The re-layout always takes T = P + 568 and leaves the background where it was put.
    game->AdjustLayout();
    // The default screen's numbers for each case: the panel of the 1000 unit background moves from
    // -134.97 up to -83.97.
    ExpectAt(game->PanelBox(), 0, -83.97f);
    ExpectAt(game->StatBox(), 0, -280.94f);
    ExpectAt(game->ButtonBox(), 0, -377.42f);
    ExpectSize(game->BottomBox(), 606, 142.49f);
    ExpectAt(game->BottomBox(), 0, -497.65f);
    ExpectAt(machine, 0, c.machineY);
}

// Default screen: H = S = 1137.78, P = 0, B = 140.
INSTANTIATE_TEST_SUITE_P(, GameViewBackground,
                         ::testing::Values(
                             // odd height: half is 568, as in the re-layout
                             BackgroundCase{"Odd1137", 1137, 1136.89f, -0.44f, -83.97f, -280.94f,
                                            -377.42f, 142.49f, -497.65f},
                             // T = P + 500: the gap is negative and nothing is clamped
                             BackgroundCase{"Short1000", 1000, 1068.89f, -34.44f, -134.97f,
                                            -314.94f, -394.42f, 133.99f, -501.9f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each control button by a direct click and by a tap through the hit test.
struct ButtonCase {
    const char* name;
    int index;
    const char* storedCredit;  // nullptr: a first run with 300
    int presses;
    // Gets the game, the bet text after each press, the sounds played since the first press and
    // the number of children on the canvas at the end.
    std::function<void(velmora::GameFace&, const std::vector<std::string>& shown,
                       const std::vector<std::string>& sounds, size_t canvasChildren)>
        check;
};

class GameViewButtons : public GameView,
                        public ::testing::WithParamInterface<std::tuple<ButtonCase, bool>> {};

TEST_P(GameViewButtons, PressReachesItsHandler) {
    const auto& [c, tap] = GetParam();
    if (c.storedCredit) prefs.Write("Credit", c.storedCredit);
    StartGame();
    audio.played.clear();
    std::vector<std::string> shown;
    for (int k = 0; k < c.presses; ++k) {
        ViewNode* b = Button(c.index);
        if (tap) {
            // Box and button positions add up to a point on the canvas because the view itself
            // sits at 0, 0.
            engine::Vec3 at = game->ButtonBox()->localPosition + b->localPosition;
            ViewNode* hit = loop.HitTest({at.x, at.y});
            // The hit may be a node inside the button, so the loop climbs the parents until it
            // meets the button. It ends with null when something else was hit.
            while (hit && hit != b)
                hit = hit->Parent();
            ASSERT_EQ(hit, b) << "something else lies on top of the button";
            loop.Tap({at.x, at.y});
            Step();
        } else {
            b->GetComponent<ButtonView>()->Click();
            Step();  // one click a frame: a clip is not stacked on itself within a frame
        }
        shown.push_back(game->BetNumber()->text);
    }
    c.check(*game, shown, audio.played, canvas->ChildCount());
}

namespace {
using Shown = std::vector<std::string>;
const std::string kButton = "shot:Sounds/button";

ButtonCase kButtons[] = {
    {"Spin", 0, nullptr, 1,
     [](velmora::GameFace& g, const Shown&, const Shown& sounds, size_t) {
         EXPECT_TRUE(g.IsSpinning());
         EXPECT_EQ(g.Credit(), 299);
         ASSERT_FALSE(sounds.empty());
         EXPECT_EQ(sounds[0], kButton);
     }},
    {"MaxBet", 1, nullptr, 1,
     [](velmora::GameFace& g, const Shown& shown, const Shown& sounds, size_t) {
         EXPECT_EQ(g.Bet(), 3);
         EXPECT_EQ(shown, Shown{"3"});
         EXPECT_TRUE(g.IsSpinning());
         // One press raises the bet to 3 and starts the spin with it: 300 - 3 = 297.
         EXPECT_EQ(g.Credit(), 297);
         ASSERT_FALSE(sounds.empty());
         EXPECT_EQ(sounds[0], kButton);
     }},
    {"MaxBetWithTwoCredits", 1, "2", 1,
     [](velmora::GameFace& g, const Shown& shown, const Shown&, size_t) {
         // With 2 credits the bet stops at 2 instead of 3, and the spin takes both.
         EXPECT_EQ(g.Bet(), 2);
         EXPECT_EQ(shown, Shown{"2"});
         EXPECT_TRUE(g.IsSpinning());
         EXPECT_EQ(g.Credit(), 0);
     }},
    {"BetOneCycles", 2, nullptr, 3,
     [](velmora::GameFace& g, const Shown& shown, const Shown& sounds, size_t) {
         // The bet starts at 1 and wraps after 3, so three presses end where they began.
         EXPECT_EQ(shown, (Shown{"2", "3", "1"}));
         EXPECT_EQ(g.Bet(), 1);
         EXPECT_FALSE(g.IsSpinning());
         EXPECT_EQ(sounds, Shown(3, kButton));
     }},
    {"LeaderboardWithoutGameServices", 3, nullptr, 1,
     [](velmora::GameFace& g, const Shown&, const Shown& sounds, size_t canvasChildren) {
         EXPECT_EQ(sounds, Shown{kButton});
         EXPECT_FALSE(g.IsSpinning());
         EXPECT_EQ(g.Credit(), 300);
         // One child means that the canvas still holds just the game view and nothing was opened
         // over it.
         EXPECT_EQ(canvasChildren, 1u);
     }},
    {"FreeCredits", 4, nullptr, 1,
     [](velmora::GameFace& g, const Shown&, const Shown& sounds, size_t) {
         ASSERT_FALSE(sounds.empty());
         EXPECT_EQ(sounds[0], kButton);
         EXPECT_FALSE(g.IsSpinning());
     }},
};
}  // namespace

INSTANTIATE_TEST_SUITE_P(, GameViewButtons,
                         ::testing::Combine(::testing::ValuesIn(kButtons), ::testing::Bool()),
                         [](const auto& info) {
                             // Gives names such as SpinTapped and SpinClicked. GoogleTest needs
                             // them unique and made of letters, digits and underscores.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "Tapped" : "Clicked");
                         });
