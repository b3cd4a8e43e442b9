#include "GameFixture.h"
#include "platform/engine/ButtonView.h"
#include "platform/engine/Dialog.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/Outline.h"
#include "platform/engine/TextView.h"
#include "platform/web/ExecUrlOpener.h"
#include "velmora/Settings.h"

namespace engine {
// Readable failures for positions and colours; internal so other suites may have their own.
static void PrintTo(Vec2 v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}
static void PrintTo(Vec3 v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
static void PrintTo(Color c, std::ostream* os) {
    *os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
}  // namespace engine

using namespace testing_game;
using engine::ButtonView;
using engine::Color;
using engine::ImageType;
using engine::ImageView;
using engine::TextAnchor;
using engine::TextView;
using engine::Vec2;
using engine::Vec3;
using engine::ViewNode;

namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kYellow{1, 235 / 255.f, 4 / 255.f, 1};
constexpr Color kIvory{1, 1, 0.75f, 1};
constexpr const char* kReviewBody =
    "Please rate us or leave us a review!!\n<size=50><color=#ff9900>★★★★★</color></size>";

// Adds up the local positions from the node to the root. Scale is left out, so the result is right
// only while no parent is scaled.
Vec2 WorldPosition(const ViewNode* n) {
    Vec2 p{0, 0};
    for (; n; n = n->Parent())
        p = p + Vec2{n->localPosition.x, n->localPosition.y};
    return p;
}

// A label as every dialog draws it: the common font, line spacing 1, centred.
void ExpectLabel(const ViewNode* n, const std::string& text, int fontSize, Color color, Vec2 size) {
    // A failed assertion in a helper leaves only the helper; the calling test runs on.
    ASSERT_NE(n, nullptr);
    auto* t = n->GetComponent<TextView>();
    ASSERT_NE(t, nullptr) << n->Name();
    EXPECT_EQ(t->text, text);
    EXPECT_EQ(t->fontSize, fontSize);
    EXPECT_EQ(t->color, color);
    EXPECT_EQ(n->size, size);
    EXPECT_EQ(t->alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(t->lineSpacing, 1);
    // The font is asserted before its path is read, as a label without one would otherwise crash
    // the test.
    ASSERT_TRUE(t->font);
    EXPECT_EQ(t->font->path, velmora::GameFace::COMMON_FONT);
}

void ExpectButtonLabel(const ViewNode* button, const std::string& name, const std::string& text) {
    // Exactly one child, so the label below is the whole content of the button.
    ASSERT_EQ(button->ChildCount(), 1u);
    const ViewNode* label = button->Child(0);
    EXPECT_EQ(label->Name(), name);
    EXPECT_EQ(label->localPosition, (Vec3{0, 0, 0}));
    ExpectLabel(label, text, 35, kWhite, {200, 100});
    auto* outline = label->GetComponent<engine::Outline>();
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->effectColor, (Color{0, 0, 0, 1}));
}

}  // namespace

class GameDialogs : public GameFixture {
  protected:
    void SetUp() override { StartGame(true); }

    // The dialogs are the canvas's children after the game view, newest last.
    std::vector<ViewNode*> Dialogs() const {
        // A dialog closed in this frame is still on the canvas, marked as destroyed, until the
        // frame ends. Leaving it out gives the dialogs that count as open, in the order they were
        // opened.
        std::vector<ViewNode*> out;
        for (size_t i = 0; i < canvas->ChildCount(); ++i)
            if (ViewNode* c = canvas->Child(i); c->Name() == "Confirm" && !c->IsDestroyed())
                out.push_back(c);
        return out;
    }
    ViewNode* Panel(ViewNode* dialog) const { return dialog->FindChild("Popup"); }
    // Clicks as the pointer does, and lets the deferred destroy happen.
    void Press(ViewNode* panel, const char* button) {
        ViewNode* b = panel->FindChild(button);
        ASSERT_NE(b, nullptr) << button;
        // Goes straight to the button without a hit test, so it works even if another node covers
        // the button.
        b->GetComponent<ButtonView>()->Click();
        Step();
    }
    // Reads the banner height at the time of the call, so it describes a dialog opened now and not
    // one opened before the height changed.
    Vec2 PanelAt() const {
        return {game->SafePosition().x, game->SafePosition().y + game->BannerHeight() / 2};
    }
};

TEST_F(GameDialogs, BackdropAndPanelCoverTheScreenAboveTheBanner) {
    game->ShowAlert("T", "B", "OK", nullptr, "");
    game->ShowConfirm("T", "B", "No", "Yes", nullptr, "");
    auto dialogs = Dialogs();
    ASSERT_EQ(dialogs.size(), 2u);
    for (ViewNode* d : dialogs) {
        // The comparison adds 1 for the second dialog: the first is the last child but one, the
        // second the last.
        EXPECT_EQ(d, canvas->Child(canvas->ChildCount() - 2 + (d == dialogs[1])));
        EXPECT_EQ(d->size, game->WinSize());
        EXPECT_EQ(d->localPosition, (Vec3{0, 0, 0}));
        auto* image = d->GetComponent<ImageView>();
        ASSERT_NE(image, nullptr);
        EXPECT_FALSE(image->sprite);
        EXPECT_EQ(image->color, engine::dialog::kDim);  // the one dim of every modal
        EXPECT_EQ(image->type, ImageType::Sliced);
        ASSERT_EQ(d->ChildCount(), 1u);
        ViewNode* panel = Panel(d);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->localPosition, (Vec3{PanelAt().x, PanelAt().y, 0}));
        // 540 x 360; the confirmation's is widened until its two buttons clear the frame's corner
        // ornaments, the alert's one button is clear of them already.
        EXPECT_EQ(panel->size, (d == dialogs[1] ? Vec2{572, 360} : Vec2{540, 360}));
        EXPECT_EQ(SpritePath(panel), "Images/popup_empty");
        EXPECT_EQ(panel->GetComponent<ImageView>()->color, kWhite);
        EXPECT_EQ(panel->GetComponent<ImageView>()->type, ImageType::Sliced);
    }
}

TEST_F(GameDialogs, NodesOfTheAlertAndTheConfirmWithAndWithoutIcon) {
    struct Node {
        const char* name;
        Vec2 at;
    };
    // With an icon the body moves down to make room: from 5 to -30 in the alert, and to -35 in the
    // confirmation. The icon is 90 high around 50, so it takes up 5 to 95.
    struct Case {
        const char* what;
        bool confirm;
        const char* icon;
        std::vector<Node> nodes;  // the panel's children in order
    } cases[] = {
        {"alert", false, "", {{"Title", {0, 120}}, {"Body", {0, 5}}, {"Ok", {0, -120}}}},
        {"alert with icon",
         false,
         "Images/icon_alarm",
         {{"Title", {0, 120}}, {"Body", {0, -30}}, {"Icon", {0, 50}}, {"Ok", {0, -120}}}},
        {"confirm",
         true,
         "",
         {{"Title", {0, 120}},
          {"Body", {0, 5}},
          {"Cancel", {-120, -120}},
          {"Confirm", {120, -120}}}},
        {"confirm with icon",
         true,
         "Images/icon_alarm",
         {{"Title", {0, 120}},
          {"Body", {0, -35}},
          {"Icon", {0, 50}},
          {"Cancel", {-120, -120}},
          {"Confirm", {120, -120}}}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.confirm)
            game->ShowConfirm("Title text", "Body text", "No", "Yes", nullptr, c.icon);
        else
            game->ShowAlert("Title text", "Body text", "Fine", nullptr, c.icon);
        // Dialogs from earlier rows stay open, so the one just made has to be taken from the end.
        ViewNode* panel = Panel(Dialogs().back());
        // The count comes first: an extra node would fail here, and the loop below can index the
        // children without running past them.
        ASSERT_EQ(panel->ChildCount(), c.nodes.size());
        for (size_t i = 0; i < c.nodes.size(); ++i) {
            SCOPED_TRACE(c.nodes[i].name);
            ViewNode* n = panel->Child(i);
            EXPECT_EQ(n->Name(), c.nodes[i].name);
            EXPECT_EQ(n->localPosition, (Vec3{c.nodes[i].at.x, c.nodes[i].at.y, 0}));
        }
        ExpectLabel(panel->FindChild("Title"), "Title text", 40, kYellow, {540, 100});
        ExpectLabel(panel->FindChild("Body"), "Body text", 32, kIvory, {480, 200});
        // Tests the first character, so an empty path means no icon.
        if (*c.icon) {
            ViewNode* icon = panel->FindChild("Icon");
            EXPECT_EQ(icon->size, (Vec2{90, 90}));
            EXPECT_EQ(SpritePath(icon), c.icon);
            EXPECT_EQ(icon->GetComponent<ImageView>()->type, ImageType::Sliced);
        }
        struct Button {
            const char* name;
            const char* sprite;
            const char* label;
            const char* text;
        };
        std::vector<Button> buttons =
            c.confirm ? std::vector<Button>{{"Cancel", "Images/bt_gray", "Node", "No"},
                                            {"Confirm", "Images/bt_blue_s", "Node", "Yes"}}
                      : std::vector<Button>{{"Ok", "Images/bt_blue_s", "OkLabel", "Fine"}};
        for (auto& b : buttons) {
            SCOPED_TRACE(b.name);
            ViewNode* n = panel->FindChild(b.name);
            ASSERT_NE(n, nullptr);
            EXPECT_NE(n->GetComponent<ButtonView>(), nullptr);
            EXPECT_EQ(n->size, (Vec2{220, 60}));
            EXPECT_EQ(SpritePath(n), b.sprite);
            ExpectButtonLabel(n, b.label, b.text);
        }
    }
}

TEST_F(GameDialogs, ButtonsCloseTheDialogAfterCallingBack) {
    std::vector<std::string> answers;
    game->ShowAlert(
        "T", "B", "OK", [&] { answers.push_back("ok"); }, "");
    Press(Panel(Dialogs().back()), "Ok");
    // An alert without a callback still has to close on Ok; nothing is added to the answers.
    game->ShowAlert("T", "B", "OK", nullptr, "");
    Press(Panel(Dialogs().back()), "Ok");
    game->ShowConfirm(
        "T", "B", "No", "Yes", [&](bool y) { answers.push_back(y ? "yes" : "no"); }, "");
    Press(Panel(Dialogs().back()), "Cancel");
    game->ShowConfirm(
        "T", "B", "No", "Yes", [&](bool y) { answers.push_back(y ? "yes" : "no"); }, "");
    Press(Panel(Dialogs().back()), "Confirm");
    // Three answers from four dialogs, in the order of the presses: Cancel passes false, Confirm
    // true.
    EXPECT_EQ(answers, (std::vector<std::string>{"ok", "no", "yes"}));
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_TRUE(audio.played.empty());  // the dialogs have no sound of their own
}

TEST_F(GameDialogs, TapsBeforeTheFrameEndsAnswerOnlyOnce) {
    struct Case {
        const char* what;
        bool confirm;
        std::vector<const char*> taps;  // buttons tapped within one frame
        std::vector<std::string> answers;
    } cases[] = {
        {"alert, Ok twice", false, {"Ok", "Ok"}, {"ok"}},
        {"confirm, Cancel twice", true, {"Cancel", "Cancel"}, {"no"}},
        {"confirm, Confirm twice", true, {"Confirm", "Confirm"}, {"yes"}},
        {"confirm, Confirm then Cancel", true, {"Confirm", "Cancel"}, {"yes"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> answers;
        if (c.confirm)
            game->ShowConfirm(
                "T", "B", "No", "Yes", [&](bool y) { answers.push_back(y ? "yes" : "no"); }, "");
        else
            game->ShowAlert(
                "T", "B", "OK", [&] { answers.push_back("ok"); }, "");
        ViewNode* panel = Panel(Dialogs().back());
        // No frame is stepped between the taps, so the panel and its buttons are still there for
        // the second one. The dialog itself has to remember that it has answered.
        for (const char* b : c.taps)
            loop.Tap(WorldPosition(panel->FindChild(b)));
        Step();
        EXPECT_EQ(answers, c.answers);
        EXPECT_TRUE(Dialogs().empty());
    }
}

TEST_F(GameDialogs, ACallbackOpensItsDialogBeforeTheOldOneGoes) {
    // Filled before and after the new alert opens. The 1 shows that the old dialog was not yet
    // closed when its callback ran, the 2 that both were open together.
    std::vector<size_t> dialogsDuringCallback;
    game->ShowConfirm(
        "T", "B", "No", "Yes",
        [&](bool) {
            dialogsDuringCallback.push_back(Dialogs().size());
            game->ShowAlert("Next", "B", "OK", nullptr, "");
            dialogsDuringCallback.push_back(Dialogs().size());
        },
        "");
    Press(Panel(Dialogs().back()), "Confirm");
    EXPECT_EQ(dialogsDuringCallback, (std::vector<size_t>{1, 2}));
    auto left = Dialogs();
    ASSERT_EQ(left.size(), 1u);
    // Closing has to remove the dialog that was pressed and not simply the newest, which by now is
    // the one opened in the callback.
    EXPECT_EQ(Panel(left[0])->FindChild("Title")->GetComponent<TextView>()->text, "Next");
}

TEST_F(GameDialogs, TheNewerDialogTakesTheTapAndClosingItLeavesTheOlder) {
    std::vector<std::string> calls;
    game->ShowAlert(
        "First", "B", "OK", [&] { calls.push_back("first"); }, "");
    game->ShowAlert(
        "Second", "B", "OK", [&] { calls.push_back("second"); }, "");
    ViewNode* first = Dialogs()[0];
    // Worked out once and used for both taps, as the two dialogs have the same layout.
    Vec2 ok = WorldPosition(Panel(first)->FindChild("Ok"));
    loop.Tap(ok);  // both Ok buttons lie on the same spot
    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
    auto left = Dialogs();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], first);
    EXPECT_EQ(Panel(first)->FindChild("Title")->GetComponent<TextView>()->text, "First");
    // With the second dialog gone, the same spot now reaches the older one, whose callback has not
    // run before.
    loop.Tap(ok);
    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "first"}));
    EXPECT_TRUE(Dialogs().empty());
}

TEST_F(GameDialogs, TheBackdropKeepsTapsFromTheGameBeneath) {
    ViewNode* spin = game->ButtonBox()->Child(0);
    Vec2 at = WorldPosition(spin);
    // Makes sure that the spot hits the spin button while no dialog is open; otherwise the tap
    // below would prove nothing.
    ASSERT_EQ(loop.HitTest(at), spin);
    game->ShowAlert("T", "B", "OK", nullptr, "");
    // The hit is the backdrop node itself, not a child of it, so touches beside the panel stop
    // there.
    EXPECT_EQ(loop.HitTest(at), Dialogs().back());
    loop.Tap(at);
    Step();
    EXPECT_FALSE(game->IsSpinning());
    // Still the full 300, so no bet was taken either.
    EXPECT_EQ(game->Credit(), 300);
    Press(Panel(Dialogs().back()), "Ok");
    loop.Tap(at);
    Step();
    EXPECT_TRUE(game->IsSpinning());  // the same tap spins once the dialog is gone
}

TEST_F(GameDialogs, ThePanelKeepsTheBannerHeightOfItsCall) {
    velmora::SetScreen(*game, {.BANNER_HEIGHT = 150});
    game->ShowAlert("T", "B", "OK", nullptr, "");
    ViewNode* panel = Panel(Dialogs().back());
    // The panel sits half the banner's height above the safe position: 150 / 2 = 75.
    EXPECT_EQ(panel->localPosition, (Vec3{game->SafePosition().x, game->SafePosition().y + 75, 0}));
    game->OnBannerHeight(10);
    // Only makes sure that the height did change, without relying on the value the game made of
    // the 10.
    ASSERT_NE(game->BannerHeight(), 150);
    Step();
    EXPECT_EQ(panel->localPosition, (Vec3{game->SafePosition().x, game->SafePosition().y + 75, 0}));
    game->ShowConfirm("T", "B", "No", "Yes", nullptr, "");
    // A dialog opened after the change takes the new height, while the open one has kept the old.
    EXPECT_EQ(Panel(Dialogs().back())->localPosition, (Vec3{PanelAt().x, PanelAt().y, 0}));
}

// --- the review request ---

namespace {
// Notes each write in the journal and then stores it as usual. Without a journal it is a plain
// store, which keeps the start-up writes out of the record.
struct JournalStore : velmora::MemoryPreferenceStore {
    std::vector<std::string>* journal = nullptr;
    void Write(const std::string& key, const std::string& value) override {
        if (journal) journal->push_back("write:" + key + "=" + value);
        MemoryPreferenceStore::Write(key, value);
    }
};
struct JournalAudio : RecordingAudio {
    std::vector<std::string>* journal = nullptr;
    void PlayOneShot(const engine::AudioClip& c, float volume) override {
        // Noted before the sound is passed on, so the journal has the order of the calls.
        if (journal) journal->push_back("shot:" + c.path);
        RecordingAudio::PlayOneShot(c, volume);
    }
};
}  // namespace

// Store, audio and opener all write to one journal, because separate lists could not show which of
// them came first.
class ReviewRequest : public GameDialogs {
  protected:
    std::vector<std::string> journal;
    JournalStore store;
    JournalAudio journalAudio;

    void SetUp() override {
        // Store and audio device go in before the base SetUp, which starts the game with them. The
        // journals are attached after it, so that only what a test does is recorded.
        platform.prefs = &store;
        engine::AudioDevice::SetCurrent(&journalAudio);
        GameDialogs::SetUp();
        store.journal = &journal;
        journalAudio.journal = &journal;
        opener.journal = &journal;
    }
    // The game's channels outlive these members; they must not reach a dead device.
    ~ReviewRequest() override { engine::AudioDevice::SetCurrent(nullptr); }

    // Null unless exactly one dialog is open, so a request that came twice fails as surely as one
    // that never came.
    ViewNode* Request() {
        auto dialogs = Dialogs();
        return dialogs.size() == 1 ? Panel(dialogs[0]) : nullptr;
    }
};

TEST_F(ReviewRequest, FalseMakesNothing) {
    size_t before = canvas->ChildCount();
    game->ShowReviewAlert(false);
    Step();
    EXPECT_EQ(canvas->ChildCount(), before);
}

TEST_F(ReviewRequest, AsksWithFiveStarsAndTwoAnswers) {
    game->ShowReviewAlert(true);
    ViewNode* panel = Request();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->FindChild("Title")->GetComponent<TextView>()->text, "Enjoying VELMORA?");
    auto* body = panel->FindChild("Body")->GetComponent<TextView>();
    EXPECT_EQ(body->text, kReviewBody);
    EXPECT_TRUE(body->richText);
    EXPECT_EQ(panel->FindChild("Cancel")->Child(0)->GetComponent<TextView>()->text, "Later");
    EXPECT_EQ(panel->FindChild("Confirm")->Child(0)->GetComponent<TextView>()->text, "Rate Now");
    EXPECT_EQ(panel->FindChild("Icon"), nullptr);
}

TEST_F(ReviewRequest, LaterOnlyCloses) {
    game->ShowReviewAlert(true);
    Press(Request(), "Cancel");
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(game->dialogs().IsReview());
    // Nothing is stored for Later, so the game stays free to ask again.
    EXPECT_FALSE(store.Read("isReview"));
}

TEST_F(ReviewRequest, RateNowStoresThenPlaysThenOpensTheReviewPage) {
    game->ShowReviewAlert(true);
    Press(Request(), "Confirm");
    // The whole journal is compared, so a further write, sound or link would fail as well as a
    // wrong order. The answer is stored before the link takes the player out of the game.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"write:isReview=True", "shot:Sounds/button",
                                        std::string("open:") + velmora::GameFace::REVIEW_URL}));
    EXPECT_TRUE(game->dialogs().IsReview());
    EXPECT_TRUE(Dialogs().empty());
}

TEST_F(ReviewRequest, TheReviewLinkIsTheGamesStorePageAndPassesTheOpener) {
    const std::string page = std::string("details?id=") + velmora::settings::kAppId;
    EXPECT_EQ(velmora::GameFace::REVIEW_URL, "market://" + page);
    // The opener turns the market address into the store's web page with the same app id, so the
    // link can open where no market app handles it.
    EXPECT_EQ(velmora::ExecUrlOpener::Translate(velmora::GameFace::REVIEW_URL),
              "https://play.google.com/store/apps/" + page);
}

TEST_F(ReviewRequest, ComesAtTheEndOfTheWinningSpinWithPlayCount29) {
    // 29 and 129 ask while 28 and 30 do not, so the request comes back at a later count. A review
    // already given or a spin that had ended before keeps it away.
    struct Case {
        int playCount;
        bool isReview;
        bool spinning;  // false: a losing spin, already ended
        bool asks;
    } cases[] = {
        {29, false, true, true},  {129, false, true, true}, {28, false, true, false},
        {30, false, true, false}, {29, true, true, false},  {29, false, false, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE("play_count " + std::to_string(c.playCount) + (c.isReview ? " reviewed" : "") +
                     (c.spinning ? "" : " idle"));
        // Sets the state directly instead of playing that many spins, and sets all three values so
        // that nothing is left over from the row before.
        velmora::SetMachine(
            *game, {.play_count = c.playCount, .isSpinning = c.spinning, .isReview = c.isReview});
        // Called by hand in place of a real count-up; this is the point where a winning spin ends.
        game->OnNumberAnimationEnded();
        EXPECT_FALSE(game->IsSpinning());
        ViewNode* panel = Request();
        EXPECT_EQ(panel != nullptr, c.asks);
        if (!panel) continue;
        EXPECT_EQ(panel->FindChild("Body")->GetComponent<TextView>()->text, kReviewBody);
        // Closes the request before the next row, since Request gives null when two dialogs are
        // open.
        Press(panel, "Cancel");
    }
}
