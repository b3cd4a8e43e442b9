// The game and `velmora simulate` settle through the same machine: with one seed, spin for spin,
// they draw the same stops and pay the same wins.
#include <gtest/gtest.h>

#include "app/Tools.h"
#include "tests/Assets/Scripts/GameFixture.h"

using namespace testing_game;
using velmora::machine::Settlement;

namespace {

struct GameAgainstSimulation : GameFixture {
    // The game draws only for its outcomes here: no reels, no sound, no review prompt.
    void SetUp() override {
        prefs.SetLong("Credit", 300);
        StartGame(false);
        velmora::SetMachine(*game, {.isSound = false, .isReview = true});
    }
    // One spin the way the views drive it: the button, three reels at rest, the counter done.
    void PlaySpin() {
        game->StartSpin();
        // What SpinReels marks when the reels are on screen.
        velmora::SetMachine(*game, {.reel_status = velmora::GameFace::Reels{1, 1, 1}});
        for (int i = 0; i < velmora::GameFace::REEL_COUNT; ++i)
            game->OnReelStopped(i);
        game->OnNumberAnimationEnded();
    }
};

}  // namespace

TEST_F(GameAgainstSimulation, EverySettlementAgreesForOneSeed) {
    struct Case {
        uint64_t seed;
        int bet;
    } cases[] = {{1, 1}, {77, 2}, {20261223, 3}};
    for (auto c : cases) {
        constexpr int kSpins = 3000;
        velmora::SetMachine(*game,
                            {.credit = 300, .bet = c.bet, .lucky_timer = 0, .isSpinning = false});
        random.Seed(c.seed);

        std::vector<Settlement> simulated;
        velmora::app::SimResult sim = velmora::app::Simulate(
            {.spins = kSpins, .credit = 300, .bet = c.bet, .seed = c.seed}, &simulated);

        int played = 0;
        int64_t credit = 300;
        for (const Settlement& expected : simulated) {
            ASSERT_TRUE(game->CanStartSpin()) << "spin " << played;
            PlaySpin();
            ASSERT_EQ(game->LastSettlement(), expected) << "seed " << c.seed << " spin " << played;
            EXPECT_EQ(game->Win(), expected.payout.win);
            EXPECT_EQ(game->ReelIndex(), expected.reel_index);
            credit += expected.payout.win - c.bet;
            ASSERT_EQ(game->Credit(), credit)
                << "seed " << c.seed << " spin " << played << " win " << expected.payout.win;
            ++played;
        }
        EXPECT_EQ(played, sim.spins);
        EXPECT_EQ(game->Credit(), sim.finalCredit);
        // A machine that ran dry stops where the game's guard refuses the next spin.
        EXPECT_EQ(sim.refused, !game->CanStartSpin());
        EXPECT_GT(played, 0);
    }
}
