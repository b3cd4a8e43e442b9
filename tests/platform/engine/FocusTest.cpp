/*
 * Drives the keyboard focus over a small screen of named buttons and checks where it lands. The
 * fixture lays out the buttons, and each test moves the focus with Navigate or Press, runs a frame
 * where the tree or a tap has to take effect, and compares names. The tests cover the reading
 * order, the arrows, dialogs and overlays that take the focus and give it back, pressing, and the
 * focus mark in the tree dump.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/ButtonView.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Screen.h"
#include "platform/engine/TreeDump.h"

using namespace engine;
using Move = Focus::Move;

namespace {

// A 640 x 1136 screen: a top row of two, one wide button, a bottom row of three, SPIN at the right.
struct FocusFixture : ::testing::Test {
    // Declared before canvas, whose initialiser already adds a root to it.
    FrameLoop loop;
    ViewNode* canvas = loop.AddRoot(ViewNode::Make("_canvas"));
    // The names of the tapped buttons in the order of the taps, each followed by a space.
    std::string clicked;

    void SetUp() override {
        // Screen::Current() is shared beyond this fixture, so the size is set from a clean Screen
        // here and put back to the defaults in TearDown.
        Screen& s = Screen::Current();
        s = Screen{};
        s.width = 640, s.height = 1136, s.safeW = 640, s.safeH = 1136;
        Button(canvas, "Sound", {-270, 500});
        Button(canvas, "Settings", {270, 500});
        Button(canvas, "Marquee", {0, 280}, {580, 370});
        Button(canvas, "Free", {-230, -350});
        Button(canvas, "BetOne", {-10, -350});
        // The home button is where the focus starts when there is no earlier place to return to.
        loop.focus.SetHome(Button(canvas, "Spin", {220, -350}));
    }
    void TearDown() override { Screen::Current() = Screen{}; }

    // Positions count from the parent's centre with y upwards: Sound at x -270 and 100 wide
    // reaches from -320, the left edge of the 640 screen, to -220. The listener holds its own copy
    // of name, as it runs long after this call.
    ViewNode* Button(ViewNode* parent, const std::string& name, Vec2 at, Vec2 size = {100, 80}) {
        ViewNode* n = parent->AddChild(ViewNode::Make(name));
        n->localPosition = {at.x, at.y, 0};
        n->size = size;
        n->AddComponent<ImageView>();
        n->AddComponent<ButtonView>()->AddListener([this, name] { clicked += name + " "; });
        return n;
    }
    // A dialog as the game makes one: a full-screen backdrop that takes every touch.
    ViewNode* Dialog(const std::string& name) {
        ViewNode* backdrop = canvas->AddChild(ViewNode::Make(name));
        backdrop->size = {640, 1136};
        backdrop->AddComponent<ImageView>()->color = {0, 0, 0, 0.5f};
        Button(backdrop, name + "Cancel", {-120, -120});
        Button(backdrop, name + "Confirm", {120, -120});
        return backdrop;
    }
    std::string Focused() const {
        ViewNode* n = loop.focus.Focused();
        return n ? n->Name() : "";
    }
    std::string Order() const {
        std::string out;
        for (ViewNode* n : loop.focus.Order())
            out += n->Name() + " ";
        return out;
    }
    // One frame. The tests run it after opening or closing a dialog and after Press, before they
    // read the focus or the clicks.
    void Step() { loop.Step(1 / 60.f); }
};

}  // namespace

TEST_F(FocusFixture, ReadingOrderIsRowsFromTheTopEachLeftToRight) {
    EXPECT_EQ(Order(), "Sound Settings Marquee Free BetOne Spin ");
    // A spent or switched-off button is not in the order.
    canvas->FindChild("BetOne")->GetComponent<ButtonView>()->SetInteractable(false);
    canvas->FindChild("Sound")->SetActive(false);
    EXPECT_EQ(Order(), "Settings Marquee Free Spin ");
    // Nor is a button that covers half the screen: a surface to tap anywhere, like an ad's art.
    canvas->InsertChild(0, ViewNode::Make("Creative"));
    // 640 x 600 is 384,000, more than half of 640 x 1136, which is 363,520. As the canvas's first
    // child it lies beneath the other buttons, so they stay in the order.
    Button(canvas->Child(0), "Art", {0, 0}, {640, 600});
    EXPECT_EQ(Order(), "Settings Marquee Free Spin ");
}

TEST_F(FocusFixture, TabGoesInReadingOrderAndWrapsShiftTabBack) {
    loop.focus.Navigate(Move::Next);  // the first key only shows the ring, on SPIN
    EXPECT_TRUE(loop.focus.Shown());
    EXPECT_EQ(Focused(), "Spin");
    std::string seen;
    // Six moves for six buttons: the first wraps from SPIN, the last in the order, to Sound, and
    // the sixth is back on SPIN.
    for (int i = 0; i < 6; ++i)
        loop.focus.Navigate(Move::Next), seen += Focused() + " ";
    EXPECT_EQ(seen, "Sound Settings Marquee Free BetOne Spin ");
    loop.focus.Navigate(Move::Previous);
    EXPECT_EQ(Focused(), "BetOne");
}

TEST_F(FocusFixture, ArrowsGoToTheNearestButtonInTheirDirection) {
    // Where from and to are the same, no button lies that way and the focus stays: arrows do not
    // wrap as Tab does. Down from Marquee at x 0 picks BetOne at -10 over Free at -230 and Spin at
    // 220; up from it, Sound and Settings are equally far and the left one wins.
    struct Case {
        const char* from;
        Move move;
        const char* to;
    };
    const Case cases[] = {
        {"Spin", Move::Left, "BetOne"},      {"BetOne", Move::Left, "Free"},
        {"Free", Move::Left, "Free"},        {"Spin", Move::Right, "Spin"},
        {"Spin", Move::Up, "Marquee"},       {"Free", Move::Up, "Marquee"},
        {"Marquee", Move::Down, "BetOne"},   {"Marquee", Move::Up, "Sound"},
        {"Settings", Move::Down, "Marquee"}, {"Settings", Move::Left, "Sound"},
        {"Sound", Move::Down, "Marquee"},    {"Spin", Move::Down, "Spin"},
    };
    loop.focus.Navigate(Move::Next);
    // Each from must name a button in the order, or the search by Tab would go round without end.
    for (const Case& c : cases) {
        // Tab round to the starting button, then the arrow.
        while (Focused() != c.from)
            loop.focus.Navigate(Move::Next);
        loop.focus.Navigate(c.move);
        EXPECT_EQ(Focused(), c.to) << c.from << " " << int(c.move);
    }
}

TEST_F(FocusFixture, ADialogTakesTheFocusAndGivesItBackWhenItCloses) {
    loop.focus.Navigate(Move::Next);
    loop.focus.Navigate(Move::Next);  // Sound
    ViewNode* first = Dialog("First");
    Step();
    EXPECT_EQ(Focused(), "FirstCancel");
    EXPECT_EQ(Order(), "FirstCancel FirstConfirm ");  // nothing beneath the backdrop
    // Moves off the button a dialog focuses by itself, so that FirstConfirm below shows the place
    // was remembered and not chosen afresh. Sound, which is not the home button, does the same for
    // the canvas.
    loop.focus.Navigate(Move::Right);
    ViewNode* second = Dialog("Second");  // a newer dialog over the first
    Step();
    EXPECT_EQ(Focused(), "SecondCancel");
    second->Destroy();
    Step();
    EXPECT_EQ(Focused(), "FirstConfirm");
    first->Destroy();
    Step();
    EXPECT_EQ(Focused(), "Sound");
}

TEST_F(FocusFixture, AFullScreenOverlayIsTheScopeAStripIsNot) {
    ViewNode* strip = loop.Overlay()->AddChild(ViewNode::Make("AdBanner"));
    strip->AddComponent<OverlayStrip>();
    // The strip has no area of its own; its button at y -520 lies below the bottom row at -350 and
    // so comes last.
    strip->size = {0, 0};
    Button(strip, "Banner", {0, -520}, {640, 90});
    EXPECT_EQ(Order(), "Sound Settings Marquee Free BetOne Spin Banner ");
    ViewNode* prompt = loop.Overlay()->AddChild(ViewNode::Make("Prompt"));
    prompt->size = {640, 1136};
    prompt->AddComponent<ImageView>();
    Button(prompt, "Allow", {-120, -160});
    Button(prompt, "Deny", {120, -160});
    EXPECT_EQ(Order(), "Allow Deny ");
    // The home button is outside the prompt, so the first key shows the ring on the prompt's first
    // button instead.
    loop.focus.Navigate(Move::Next);
    EXPECT_EQ(Focused(), "Allow");
    prompt->SetActive(false);
    Step();
    EXPECT_EQ(Focused(), "Spin");  // home: nothing was covered before the prompt took the focus
}

TEST_F(FocusFixture, PressTapsTheFocusedButtonButNeverAnUnseenOne) {
    loop.focus.Press();  // hidden: the old shortcut, SPIN
    Step();
    EXPECT_EQ(clicked, "Spin ");
    EXPECT_TRUE(loop.focus.Shown());
    // The press above has shown the ring, so this key moves at once instead of only revealing it.
    loop.focus.Navigate(Move::Left);
    loop.focus.Press();
    Step();
    EXPECT_EQ(clicked, "Spin BetOne ");
    // A mouse press hides the ring; a dialog opens; Enter then only shows where the focus is.
    loop.focus.Hide();
    Dialog("Alert");
    Step();
    loop.focus.Press();
    Step();
    EXPECT_EQ(clicked, "Spin BetOne ");
    EXPECT_EQ(Focused(), "AlertCancel");
    loop.focus.Press();
    Step();
    EXPECT_EQ(clicked, "Spin BetOne AlertCancel ");
}

TEST_F(FocusFixture, TheDumpNamesTheFocusedNodeOnlyWhileTheRingShows) {
    // While the ring is hidden the key is absent altogether, not written as false.
    EXPECT_EQ(DumpTree(*canvas).find("\"focused\""), std::string::npos);
    loop.focus.Navigate(Move::Next);
    std::string dump = DumpTree(*canvas);
    size_t at = dump.find("\"focused\": true");
    ASSERT_NE(at, std::string::npos);
    // If no line break comes before the mark, rfind gives npos, and adding 1 wraps it to 0, the
    // start of the dump.
    size_t line = dump.rfind('\n', at) + 1;
    // The name must follow directly on the first brace of the line that holds the mark, which ties
    // the mark to SPIN's own entry and not to another node's.
    EXPECT_EQ(dump.substr(line, dump.find('\n', at) - line).find("\"name\": \"Spin\""),
              dump.substr(line).find('{') + 1);
    EXPECT_EQ(dump.find("\"focused\"", at + 1), std::string::npos);  // one node only
    EXPECT_FALSE(loop.focus.Ring() == std::nullopt);
    loop.focus.Hide();
    EXPECT_EQ(DumpTree(*canvas).find("\"focused\""), std::string::npos);
    EXPECT_TRUE(loop.focus.Ring() == std::nullopt);
}
