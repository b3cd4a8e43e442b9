#include "GameFixture.h"

using namespace testing_game;

namespace {
struct Luck : GameFixture {
    void SetUp() override { StartGame(false); }
    // Draws one outcome the way StartSpin does, after taking the bet.
    int Draw(int64_t creditAfterBet, int bet = 1) {
        velmora::SetMachine(*game, {.credit = creditAfterBet, .bet = bet});
        return game->DrawOutcome();
    }
};
}  // namespace

TEST_F(Luck, StreakStartsAtTheThresholdsOfTheOneInAThousandDraw) {
    struct Case {
        int64_t credit;
        int r;
        bool lucky;
    } cases[] = {{999, 4, true},    {999, 5, false},   {1000, 3, true}, {1000, 4, false},
                 {4999, 3, true},   {4999, 4, false},  {5000, 2, true}, {5000, 3, false},
                 {900000, 2, true}, {900000, 3, false}};
    for (auto c : cases) {
        velmora::SetMachine(*game, {.lucky_timer = 0});
        random.next = {c.r, 9};  // the draw, then the streak length if it starts
        int chance = Draw(c.credit);
        EXPECT_EQ(chance, c.lucky ? 65 : 35) << c.credit << " r=" << c.r;
        EXPECT_EQ(game->LuckyTimer(), c.lucky ? 8 : 0);
        random.next.clear();
    }
}

TEST_F(Luck, BelowTenTimesTheBetEverySpinIsLuckyWithoutTheDraw) {
    for (int bet = 1; bet <= 3; ++bet) {
        velmora::SetMachine(*game, {.lucky_timer = 0});
        random.asked.clear();
        EXPECT_EQ(Draw(10 * bet - 1, bet), 65);
        EXPECT_EQ(random.asked.front(), (std::pair<int, int>{7, 11}));
        velmora::SetMachine(*game, {.lucky_timer = 0});
        random.asked.clear();
        random.next = {999};
        EXPECT_EQ(Draw(10 * bet, bet), 35);
        EXPECT_EQ(random.asked.front(), (std::pair<int, int>{0, 999}));
    }
}

TEST_F(Luck, StreaksLastSevenToElevenSpins) {
    for (int length = 7; length <= 11; ++length) {
        velmora::SetMachine(*game, {.lucky_timer = 0});
        random.next = {0, length};  // start a streak at once
        int lucky = 0;
        while (Draw(100000) == 65) {
            ++lucky;
            random.next = {999};  // no new streak once this one has ended
            ASSERT_LT(lucky, 20);
        }
        random.next.clear();
        EXPECT_EQ(lucky, length);
    }
}

TEST_F(Luck, OutsideTheChanceAReelNeverStopsOnTheDiamondOrItsBlanks) {
    int seenEdge = 0;
    for (int spin = 0; spin < 20000; ++spin) {
        random.asked.clear();
        Draw(100000);
        // Each reel asks 0..99 first, then either the whole strip or 2..28.
        for (size_t i = 0; i + 1 < random.asked.size(); ++i) {
            if (random.asked[i] != std::pair<int, int>{0, 99}) continue;
            EXPECT_TRUE(random.asked[i + 1] == (std::pair<int, int>{0, 29}) ||
                        random.asked[i + 1] == (std::pair<int, int>{2, 28}));
        }
        for (int idx : game->ReelIndex())
            seenEdge += (idx == 0 || idx == 1 || idx == 29);
    }
    // 3 reels x 20000 spins x (chance ~0.35) x 3/30 gives about 2100 edge stops.
    EXPECT_GT(seenEdge, 1500);
    EXPECT_LT(seenEdge, 2800);

    // r = 35 is not below the chance 35: the strip without its ends.
    velmora::SetMachine(*game, {.lucky_timer = 0});
    random.next = {999, 35, 2, 35, 28, 35, 14};
    Draw(100000);
    EXPECT_EQ(random.asked[random.asked.size() - 6], (std::pair<int, int>{0, 99}));
    EXPECT_EQ(random.asked[random.asked.size() - 5], (std::pair<int, int>{2, 28}));
    EXPECT_EQ(game->ReelIndex(), (std::array<int32_t, 3>{2, 28, 14}));
    EXPECT_EQ(game->ReelItem(), (std::array<int32_t, 3>{6, 5, 4}));  // reel[i][reel_index[i]]
}

TEST_F(Luck, ReelStopsPassChiSquareAtNinetyNinePercent) {
    std::array<std::array<long, 30>, 3> counts{};
    long spins = 0;
    for (long s = 0; s < 60000; ++s) {
        if (Draw(100000) != 35) continue;  // streak spins follow another distribution
        ++spins;
        for (int i = 0; i < 3; ++i)
            counts[i][game->ReelIndex()[i]]++;
    }
    // At chance 35 a stop is drawn from the whole strip with 0.35, else from 2..28.
    for (int i = 0; i < 3; ++i) {
        double chi = 0;
        for (int s = 0; s < 30; ++s) {
            double p = 0.35 / 30 + ((s >= 2 && s <= 28) ? 0.65 / 27 : 0);
            double e = p * spins;
            chi += (counts[i][s] - e) * (counts[i][s] - e) / e;
        }
        EXPECT_LT(chi, 49.588) << "reel " << i;  // 99 % quantile at 29 degrees of freedom
    }
}

TEST_F(Luck, ASpinWithinAStreakDrawsNoNewStreak) {
    velmora::SetMachine(*game, {.lucky_timer = 3});
    random.asked.clear();
    EXPECT_EQ(Draw(100000), 65);
    EXPECT_EQ(game->LuckyTimer(), 2);
    // Only the three reels' draws: no streak chance, no streak length.
    ASSERT_EQ(random.asked.size(), 6u);
    for (size_t i = 0; i < 6; i += 2)
        EXPECT_EQ(random.asked[i], (std::pair<int, int>{0, 99}));
}
