// A press of SPIN (or MAX BET) while a spin is in progress hurries it: a slam stop while the reels
// turn, the final credits at once during the count-up. Neither changes what the spin settles.
#include <algorithm>

#include "Assets/Scripts/Number.h"
#include "Assets/Scripts/Reel.h"
#include "GameFixture.h"

using namespace testing_game;

namespace {

// One scene of its own, so that two runs of the same seed can be compared.
struct World : GameFixture {
    using GameFixture::game;
    using GameFixture::prefs;
    using GameFixture::StartGame;
    using GameFixture::Step;
    void TestBody() override {}
};

struct Settled {
    velmora::machine::Settlement settlement;
    int64_t credit, storedCredit, winAll;
    int32_t bet;
    bool operator==(const Settled&) const = default;
};

struct Played {
    std::vector<Settled> spins;
    long frames = 0;
    int outOfOrder = 0, offStop = 0;
};

// 1,000 spins from the same seed and credits, cycling the bet. With hurry, the spin button is
// pressed again 1 to 40 frames into each spin (a slam stop, or a skip when the reels have already
// stopped), and every other spin once more after the reels rest.
Played Play(bool hurry) {
    Played run;
    World w;
    w.prefs.SetLong("Credit", 1000000);
    w.StartGame(true);
    velmora::GameFace& game = *w.game;
    std::vector<int> order;
    for (int i = 0; i < 3; ++i)
        game.ReelViews()[i]->onStopped = [&game, &order, i](int index) {
            order.push_back(i);
            game.OnReelStopped(index);
        };
    for (int spin = 0; spin < 1000; ++spin) {
        if (spin % 7 == 0) game.OnBetOne();
        order.clear();
        game.OnSpinButton();
        EXPECT_TRUE(game.IsSpinning()) << "spin " << spin;
        int pressAt = 1 + spin % 40;
        for (int f = 1; f < 3000 && game.IsSpinning(); ++f) {
            w.Step();
            ++run.frames;
            if (hurry && (f == pressAt || (spin % 2 && order.size() == 3 && f == pressAt + 60)))
                game.OnSpinButton();
        }
        EXPECT_FALSE(game.IsSpinning()) << "spin " << spin;
        if (order != std::vector<int>{0, 1, 2}) ++run.outOfOrder;
        for (int r = 0; r < 3; ++r)
            run.offStop += game.ReelViews()[r]->items[1]->Index() != game.ReelIndex()[r];
        run.spins.push_back({game.LastSettlement(), game.Credit(), w.prefs.GetLong("Credit", -1),
                             w.prefs.GetLong("WinAll", -1), game.Bet()});
        if (game.CreditNumber()->_current != game.Credit()) ++run.offStop;
    }
    return run;
}

struct Hurry : GameFixture {
    void SetUp() override { StartGame(true); }
    // Queues a spin of three single bars (pays 10 at bet 1), as in the spin timeline tests.
    void StartSingleBars() {
        random.next = {999, 99, 6, 99, 2, 99, 10, 0, 19, 4, 4};
        game->OnSpinButton();
    }
    bool ReelsTurn() const {
        return std::count(game->ReelStatus().begin(), game->ReelStatus().end(), 1) > 0;
    }
};

}  // namespace

TEST(SlamStop, ThousandSeededSpinsSettleExactlyAsWithoutIt) {
    Played plain = Play(false);
    Played slammed = Play(true);
    ASSERT_EQ(plain.spins.size(), slammed.spins.size());
    int differ = 0;
    int64_t paid = 0;
    for (size_t i = 0; i < plain.spins.size(); ++i) {
        differ += !(plain.spins[i] == slammed.spins[i]);
        paid += plain.spins[i].settlement.payout.win;
        // Nothing paid twice, nothing lost: each spin moves the credits by its pay less its bet.
        int64_t before = i == 0 ? 1000000 : slammed.spins[i - 1].credit;
        EXPECT_EQ(slammed.spins[i].credit,
                  before - slammed.spins[i].bet + slammed.spins[i].settlement.payout.win)
            << "spin " << i;
        EXPECT_EQ(slammed.spins[i].storedCredit, slammed.spins[i].credit) << "spin " << i;
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(paid, 0);
    EXPECT_EQ(plain.spins.back().winAll, paid);
    EXPECT_EQ(slammed.outOfOrder, 0);
    EXPECT_EQ(slammed.offStop, 0);
    EXPECT_EQ(plain.offStop, 0);
    // And it is a hurry: well under the time the reels take on their own.
    EXPECT_LT(slammed.frames * 10, plain.frames * 7);
}

TEST_F(Hurry, SlamStopLandsEveryReelOnItsDrawnStopLeftToRightWithinAThirdOfASecond) {
    StartSingleBars();
    Step(3);  // reel 0 turns; reels 1 and 2 still wait to start
    ASSERT_TRUE(ReelsTurn());
    game->OnSpinButton();
    std::vector<int> order;
    for (int i = 0; i < 3; ++i)
        game->ReelViews()[i]->onStopped = [this, &order, i](int index) {
            order.push_back(i);
            game->OnReelStopped(index);
        };
    int frames = StepUntil([&] { return !ReelsTurn(); });
    ASSERT_GT(frames, 0);
    EXPECT_LE(frames, 20);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(game->ReelViews()[r]->items[1]->Index(), game->ReelIndex()[r]);
    EXPECT_EQ(game->Win(), 10);
    EXPECT_TRUE(random.next.empty());  // every delay was still drawn
}

TEST_F(Hurry, APressDuringTheCountUpShowsTheFinalCreditsAtOnceAndEndsTheSpin) {
    StartSingleBars();
    ASSERT_GT(StepUntil([&] { return !ReelsTurn(); }), 0);
    Step(12);  // two counting steps
    ASSERT_TRUE(game->CreditNumber()->IsCounting());
    int commits = prefs.commits;
    game->OnMaxBetButton();
    EXPECT_EQ(game->CreditNumber()->_current, 309);
    EXPECT_EQ(game->CreditNumber()->_text->text, "309");
    EXPECT_FALSE(game->IsSpinning());
    EXPECT_EQ(game->Credit(), 309);
    EXPECT_EQ(prefs.commits, commits);  // the result was stored once, when the reels stopped
    for (auto* r : game->ReelViews())
        EXPECT_TRUE(r->items[1]->isStopRequested);
    Step(60);
    EXPECT_EQ(game->CreditNumber()->_current, 309);  // no late counting step either
    // The press only hurried; the next one spins.
    EXPECT_FALSE(game->IsSpinning());
    game->OnSpinButton();
    EXPECT_TRUE(game->IsSpinning());
    EXPECT_EQ(game->Credit(), 308);
}

TEST_F(Hurry, APressWithNoSpinInProgressStartsOne) {
    EXPECT_FALSE(game->HurrySpin());
    game->OnSpinButton();
    EXPECT_TRUE(game->IsSpinning());
    EXPECT_EQ(game->Credit(), 299);
}
