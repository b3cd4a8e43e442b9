/*
 * Builds whole scenes headless and checks how options, keys and clock steps reach the running
 * game. The fixture tests start from a scene already three frames in, send keys through OnKey,
 * step the loop so the effects show, then read the game's state. The SceneOptions tests build
 * their own scenes instead, because the options themselves are what they vary, and give each one a
 * fresh data directory. Within a test the steps share one scene, so bet, credit and open dialogs
 * carry over from one key to the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Assets/Scripts/GameFace.h"
#include "Assets/Scripts/GoogleMobileAdsScript.h"
#include "Assets/Scripts/PaytableView.h"
#include "Assets/Scripts/VideoAdsScript.h"
#include "app/Scene.h"
#include "platform/engine/ButtonView.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/Screen.h"
#include "tests/app/SceneFixture.h"
#include "tests/platform/store/TempDir.h"

using namespace velmora::app;

// --reduced-motion on the command line reaches the game; without it, nothing stored, it is off.
TEST(SceneOptions, ReducedMotionFromTheCommandLineReachesTheGame) {
    for (bool flag : {false, true}) {
        SCOPED_TRACE(flag ? "--reduced-motion" : "no flag");
        // A new directory for each pass, so nothing stored by the first run can decide the setting
        // in the second.
        velmora::testing::TempDir data;
        std::vector<std::string> words = {"velmora",     "--headless",
                                          "--data-dir",  data.path(),
                                          "--seed",      "7",
                                          "--sim",       "notifications.permission=deny",
                                          "--resources", VELMORA_SOURCE_DIR "/resources"};
        if (flag) words.push_back("--reduced-motion");
        // These pointers aim into the strings of words, so the optional flag has to be added
        // before this point: growing words later could move the strings and leave argv dangling.
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        Options o;
        std::string error;
        ASSERT_TRUE(ParseOptions(int(argv.size()), argv.data(), o, error)) << error;
        auto scene = BuildScene(o, error);
        ASSERT_TRUE(scene) << error;
        scene->loop.Step(1 / 60.f);
        EXPECT_EQ(scene->game->isReducedMotion, flag);
    }
}

TEST_F(SceneFixture, SpaceAndEnterSpinAndOtherKeysDoNothing) {
    struct Case {
        const char* key;
        bool spins;
    } cases[] = {
        {"A", false}, {"Escape", false}, {"Space", true}, {"Return", true}, {"Keypad Enter", true}};
    // The cases share one machine, and each needs it at rest. A spin takes the bet of 1 from the
    // credit as it starts, so the credit is compared with its value just before the key, whatever
    // earlier spins won.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_FALSE(scene->game->IsSpinning());
        long long before = scene->game->Credit();
        OnKey(*scene, c.key);
        Frames(1);
        EXPECT_EQ(scene->game->IsSpinning(), c.spins);
        EXPECT_EQ(scene->game->Credit(), before - (c.spins ? 1 : 0));
        // Lets the spin finish before the next case. The limit of 1200 frames, twenty seconds of
        // game time, keeps a spin that never ends from hanging the test; the next case's assertion
        // then reports it.
        for (int i = 0; i < 1200 && scene->game->IsSpinning(); ++i)
            Frames(1);
    }
}

// A key acts as a tap at a place on the screen, so whatever lies in front receives it. The
// untouched credit of 300 shows that no bet was taken behind the dialog.
TEST_F(SceneFixture, KeysGoToTheDialogInFrontOfTheMachine) {
    bool closed = false;
    scene->game->ShowAlert(
        "Title", "Body", "OK", [&] { closed = true; }, "");
    Frames(1);
    OnKey(*scene, "Space");
    Frames(2);
    EXPECT_FALSE(scene->game->IsSpinning());
    EXPECT_EQ(scene->game->Credit(), 300);
    EXPECT_FALSE(closed);  // the key landed on the backdrop, not on the dialog's button
}

// The ad components stand beside Game on its node, started by creation and start-up; the
// free-credits view finds both SDKs through the game's platform.
TEST_F(SceneFixture, TheAdComponentsStandBesideTheGameAndAreStarted) {
    velmora::GameFace& game = *scene->game;
    ASSERT_NE(game._adMob, nullptr);
    ASSERT_NE(game._videoAds, nullptr);
    EXPECT_EQ(game._adMob->node(), game.node());
    EXPECT_EQ(game._videoAds->node(), game.node());
    EXPECT_EQ(game.Platform().mobileAds, scene->mobileAds.get());
    EXPECT_EQ(game.Platform().videoAds, scene->videoAds.get());
    EXPECT_TRUE(game._adMob->_callback_init) << "InitAds ran; no banner has loaded yet";
    EXPECT_TRUE(game._videoAds->_isAutoLoad) << "InitializeAds(true) ran";
    // About 3.3 seconds of game time, enough for the simulated banner and video to load; the
    // checks above must come before it, while loading is still pending.
    Frames(200);
    EXPECT_FALSE(game._adMob->_callback_init);
    EXPECT_NE(game._adMob->bannerView, nullptr);
    EXPECT_TRUE(game._videoAds->IsLoaded());
}

// The rows build on each other. B steps the bet 1, 2, 3 and back to 1; M does nothing while the
// paytable is open, but after Escape closes it the same key raises the bet from 1 to 3 and spins
// at once.
TEST_F(SceneFixture, KeysBetSpinAndOpenAndCloseThePaytable) {
    velmora::GameFace& game = *scene->game;
    struct Step {
        const char* key;
        int bet;
        bool spinning, paytable;
    } steps[] = {
        {"B", 2, false, false}, {"B", 3, false, false},      {"B", 1, false, false},
        {"P", 1, false, true},  {"Space", 1, false, true},  // the tap lands on the popup
        {"M", 1, false, true},  {"Escape", 1, false, false}, {"M", 3, true, false},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.key);
        OnKey(*scene, st.key);
        Frames(2);
        EXPECT_EQ(game.Bet(), st.bet);
        EXPECT_EQ(game.IsSpinning(), st.spinning);
        EXPECT_EQ(game.paytableView().View() != nullptr, st.paytable);
    }
}

// A full-screen ad's creative is one big button: a key that stands for a game button must not
// click it through, nor reach the machine behind it.
TEST_F(SceneFixture, KeysNeverClickAFullScreenAdInFront) {
    velmora::GameFace& game = *scene->game;
    auto screen = engine::ViewNode::Make("Interstitial");
    screen->size = {640, 1136};
    // AddChild takes ownership and returns a plain pointer to the added node, so the scene owns
    // both the screen and the creative, and the test only borrows them.
    engine::ViewNode* creative = scene->loop.Overlay()
                                     ->AddChild(std::move(screen))
                                     ->AddChild(engine::ViewNode::Make("Creative"));
    creative->size = {640, 1136};
    auto* image = creative->AddComponent<engine::ImageView>();
    auto* button = creative->AddComponent<engine::ButtonView>();
    button->targetGraphic = image;
    int clicks = 0;
    button->AddListener([&] { ++clicks; });
    Frames(1);
    for (const char* key : {"Space", "Return", "Keypad Enter", "M", "B", "P"}) {
        SCOPED_TRACE(key);
        OnKey(*scene, key);
        Frames(2);
        EXPECT_EQ(clicks, 0);
        EXPECT_FALSE(game.IsSpinning());
        EXPECT_EQ(game.Bet(), 1);
        EXPECT_EQ(game.paytableView().View(), nullptr);
    }
}

// The alert is opened last and so stands in front: the first Escape closes it, the second cancels
// the confirm below, and the third finds no dialog and must add no answer.
TEST_F(SceneFixture, EscapeAnswersTheFrontDialogWithItsCancelOrClose) {
    std::vector<std::string> answers;
    scene->game->ShowConfirm(
        "Title", "Body", "No", "Yes",
        [&](bool yes) { answers.push_back(yes ? "confirm" : "cancel"); }, "");
    scene->game->ShowAlert(
        "Title", "Body", "OK", [&] { answers.push_back("closed"); }, "");
    Frames(1);
    for (int i = 0; i < 3; ++i) {
        OnKey(*scene, "Escape");
        Frames(2);
    }
    EXPECT_EQ(answers, (std::vector<std::string>{"closed", "cancel"}));
    EXPECT_EQ(scene->canvas->ChildCount(), 1u);  // the game view alone
}

// A refused time makes BuildScene return null. The form alone is not enough: "2026-02-30" is well
// formed but names no real day.
TEST(SceneOptions, UtcTakesWholeSecondsOrAFractionOfUpToSevenDigits) {
    struct Case {
        const char* utc;
        bool accepted;
    } cases[] = {{"2026-12-23T04:35:23Z", true},
                 {"2026-12-23T04:35:23.5Z", true},
                 {"2026-12-23T04:35:23.1234567Z", true},
                 {"2026-12-23T04:35:23.12345678Z", false},
                 {"2026-12-23 04:35:23Z", false},
                 {"2026-02-30T04:35:23Z", false},
                 {"tomorrow", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utc);
        velmora::testing::TempDir data;
        Options o;
        o.headless = true;
        o.dataDir = data.path();
        o.utc = c.utc;
        std::string error;
        EXPECT_EQ(BuildScene(o, error) != nullptr, c.accepted) << error;
    }
}

TEST(SceneOptions, ScriptClockMovesTheGamesClockWithOrWithoutUtc) {
    using namespace std::chrono;
    // An empty utc leaves the system clock in charge. The last start is close to the end of 2199,
    // yet half an hour more gives 23:30 the same day, so the step is still accepted.
    for (const char* utc : {"", "2026-12-23T04:35:23Z", "2199-12-31T23:00:00Z"}) {
        SCOPED_TRACE(utc);
        velmora::testing::TempDir data;
        Options o;
        o.headless = true;
        o.dataDir = data.path();
        o.utc = utc;
        std::string error;
        auto scene = BuildScene(o, error);
        ASSERT_TRUE(scene) << error;
        engine::UtcClock& clock = engine::UtcClock::Current();
        const auto before = clock.Now();
        ASSERT_TRUE(clock.Advance(1800));
        // The first reading is taken before the step, so the difference can't fall below 1800 even
        // though the cast drops fractions of a second.
        const auto moved = duration_cast<seconds>(clock.Now() - before).count();
        EXPECT_GE(moved, 1800);
        EXPECT_LT(moved, 1800 + 60);  // the system clock ran on a little, at most
        // Past the latest time a clock keeps, or not a finite step: refused, the clock unmoved.
        for (double bad : {1e12, -1.0, std::nan(""), HUGE_VAL}) {
            // Read afresh for each bad value, so the difference covers that one refused step and
            // not the time spent on earlier ones.
            const auto at = clock.Now();
            EXPECT_FALSE(clock.Advance(bad)) << bad;
            EXPECT_LT(duration_cast<seconds>(clock.Now() - at).count(), 60);
        }
    }
}
