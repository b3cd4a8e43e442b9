// Wins build up: the tier by the multiple of the bet, and each tier's own celebration over the
// machine, shortened with reduced motion, skipped by a tap, never holding up the spin.
#include "Assets/Scripts/Celebration.h"

#include "Assets/Scripts/Number.h"
#include "GameFixture.h"
#include "platform/engine/ButtonView.h"

using namespace testing_game;
using velmora::Celebration;
using velmora::TierOf;
using velmora::WinTier;

namespace {

struct Celebrations : GameFixture {
    // Queues the scripted draws, starts a spin and steps until all three reels report 0. The
    // caller's checks then run with the credits still counting up, so the spin itself is not over
    // yet.
    void Win(std::deque<int> draws) {
        random.next = std::move(draws);
        game->StartSpin();
        StepUntil([&] { return game->ReelStatus() == std::array<int32_t, 3>{0, 0, 0}; });
    }
    // Gives null both when there is no celebration node and when the node is inactive, so one test
    // covers a win that never celebrated and a celebration that has ended.
    Celebration* Running() {
        engine::ViewNode* n = game->CelebrationNode();
        return n && n->ActiveInHierarchy() ? n->GetComponent<Celebration>() : nullptr;
    }
};

// Payline stops (Machine.h): three cherries' worth is 10x, sevens 80x, diamonds the jackpot.
const std::deque<int> kSingleBars = {999, 99, 6, 99, 2, 99, 10, 0, 10, 2, 2};  // 10
const std::deque<int> kSevens = {999, 99, 10, 99, 8, 99, 4, 0, 10, 2, 2, 20};  // 80
const std::deque<int> kDiamonds = {999, 0, 0, 0, 0, 0, 0, 0, 10, 2, 2, 20};    // 1000
const std::deque<int> kOneCherry = {999, 99, 3, 99, 10, 99, 3, 0, 10, 2, 2};   // 2

}  // namespace

TEST(WinTier, TiersByTheMultipleOfTheBet) {
    struct Case {
        int win, bet, type;
        WinTier tier;
    } cases[] = {
        {0, 1, 0, WinTier::None},      {2, 1, 6, WinTier::Small},  {4, 1, 7, WinTier::Small},
        {5, 1, 7, WinTier::Nice},      {14, 3, 6, WinTier::Small}, {15, 3, 7, WinTier::Nice},
        {19, 1, 5, WinTier::Nice},     {20, 1, 4, WinTier::Big},   {59, 3, 4, WinTier::Nice},
        {60, 3, 4, WinTier::Big},      {2160, 3, 2, WinTier::Big}, {1000, 1, 1, WinTier::Jackpot},
        {5000, 3, 1, WinTier::Jackpot}};
    for (auto c : cases)
        EXPECT_EQ(TierOf(c.win, c.bet, c.type), c.tier) << c.win << " at bet " << c.bet;
}

TEST_F(Celebrations, EachTierHasItsOwnCelebrationForItsOwnTime) {
    StartGame(true);
    struct Case {
        const std::deque<int>* draws;
        WinTier tier;
        size_t lamps, coins;
        float seconds;
        bool jingle;
    } cases[] = {{&kOneCherry, WinTier::Small, 0, 0, 0, false},
                 {&kSingleBars, WinTier::Nice, Celebration::LAMPS, 0, 1.6f, false},
                 {&kSevens, WinTier::Big, Celebration::LAMPS, 24, 3.0f, false},
                 {&kDiamonds, WinTier::Jackpot, Celebration::LAMPS, 48, 5.0f, true}};
    for (auto& c : cases) {
        SCOPED_TRACE(int(c.tier));
        // The recording runs on from case to case, so it is emptied before each win to count this
        // win's jingle alone.
        audio.played.clear();
        Win(*c.draws);
        EXPECT_EQ(TierOf(game->Win(), game->Bet(), game->WinType()), c.tier);
        Celebration* cel = Running();
        // Relies on the order of the WinTier values: Nice and those above it celebrate, Small does
        // not.
        EXPECT_EQ(bool(cel), c.tier >= WinTier::Nice);
        if (cel) {
            EXPECT_EQ(cel->lamps.size(), c.lamps);
            EXPECT_EQ(cel->coins.size(), c.coins);
            EXPECT_FLOAT_EQ(cel->duration, c.seconds);
            for (auto* lamp : cel->lamps)
                EXPECT_FALSE(lamp->CatchesTouches());  // the machine stays playable under it
        }
        EXPECT_EQ(std::count(audio.played.begin(), audio.played.end(), "shot:Sounds/jackpot"),
                  c.jingle ? 1 : 0);
        // The limit of 600 frames leaves room for the longest celebration, 5 seconds or 300
        // frames.
        int frames = StepUntil([&] { return !Running(); }, 600);
        if (c.tier >= WinTier::Nice) {
            EXPECT_NEAR(frames, c.seconds * 60, 2);
        }
        // The count-up can outlast the celebration, and the next case may start its spin only
        // after this one has ended, hence the far higher limit.
        StepUntil([&] { return !game->IsSpinning(); }, 3000);
        Step(240);
    }
}

TEST_F(Celebrations, ReducedMotionHalvesItKeepsTheLampsSteadyAndDropsTheCoins) {
    // Stored before StartGame so that the game finds the setting from the start.
    prefs.Write("isReducedMotion", "True");
    StartGame(true);
    Win(kSevens);
    Celebration* cel = Running();
    ASSERT_TRUE(cel);
    EXPECT_FLOAT_EQ(cel->duration, 1.5f);
    EXPECT_TRUE(cel->coins.empty());
    // These 30 frames are half a second of the 1.5, so the celebration and its lamps still exist
    // at each check.
    for (int f = 0; f < 30; ++f) {
        for (auto* lamp : cel->lamps)
            EXPECT_FLOAT_EQ(lamp->color.a, 1);
        Step();
    }
}

TEST_F(Celebrations, ATapOnTheTextEndsTheCelebrationAndTheCountUpGoesOn) {
    StartGame(true);
    Win(kSevens);
    ASSERT_TRUE(Running());
    engine::ViewNode* text = game->CelebrationText();
    ASSERT_TRUE(text);
    text->GetComponent<engine::ButtonView>()->Click();
    // The click alone is not enough for the checks below; they look at the state one frame later.
    Step();
    EXPECT_FALSE(game->CelebrationNode());
    EXPECT_FALSE(game->CelebrationText());
    EXPECT_TRUE(game->IsSpinning());  // the count-up is not the celebration's
    EXPECT_TRUE(game->CreditNumber()->IsCounting());
}

TEST_F(Celebrations, NobodyTappingLeavesTheSpinsTimingAsItWas) {
    // The big win's count-up of 80 takes 22 steps of six frames whatever celebrates over it.
    StartGame(true);
    // The celebration of this win lasts 180 frames and the count-up about 132, so the spin has to
    // end while the celebration is still running.
    Win(kSevens);
    ASSERT_TRUE(Running());
    int frames = StepUntil([&] { return !game->IsSpinning(); });
    EXPECT_NEAR(frames, 22 * 6, 6);
    // 300 at the start, less the bet of 1, plus the win of 80.
    EXPECT_EQ(game->Credit(), 300 - 1 + 80);
}
