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
        game->isSound = false;
        game->isReview = true;
    }
    // One spin the way the views drive it: the button, three reels at rest, the counter done.
    void PlaySpin() {
        game->StartSpin();
        game->reel_status = {1, 1, 1};  // what SpinReels marks when the reels are on screen
        for (int i = 0; i < velmora::Game::REEL_COUNT; ++i)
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
        game->_credit = 300;
        game->bet = c.bet;
        game->lucky_timer = 0;
        game->isSpinning = false;
        random.Seed(c.seed);

        std::vector<Settlement> simulated;
        velmora::app::SimResult sim = velmora::app::Simulate(
            {.spins = kSpins, .credit = 300, .bet = c.bet, .seed = c.seed}, &simulated);

        int played = 0;
        int64_t credit = 300;
        for (const Settlement& expected : simulated) {
            ASSERT_TRUE(game->CanStartSpin()) << "spin " << played;
            PlaySpin();
            ASSERT_EQ(game->settlement, expected) << "seed " << c.seed << " spin " << played;
            EXPECT_EQ(game->win, expected.payout.win);
            EXPECT_EQ(game->reel_index, expected.reel_index);
            credit += expected.payout.win - c.bet;
            ASSERT_EQ(game->_credit, credit)
                << "seed " << c.seed << " spin " << played << " win " << expected.payout.win;
            ++played;
        }
        EXPECT_EQ(played, sim.spins);
        EXPECT_EQ(game->_credit, sim.finalCredit);
        // A machine that ran dry stops where the game's guard refuses the next spin.
        EXPECT_EQ(sim.refused, !game->CanStartSpin());
        EXPECT_GT(played, 0);
    }
}
