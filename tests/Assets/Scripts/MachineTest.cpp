// The shortcuts a simulation takes through the machine's rules: each must draw and pay exactly
// what the rules themselves do.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "Assets/Scripts/Machine.h"
#include "platform/engine/Random.h"

namespace m = velmora::machine;

TEST(Machine, TheWinTablePaysWhatTheStripsAndThePaytablePayAtEveryStops) {
    for (int bet = 1; bet <= 3; ++bet) {
        const m::WinTable wins(bet);
        int32_t most = 0;
        for (int a = 0; a < m::REEL_LENGTH; ++a)
            for (int b = 0; b < m::REEL_LENGTH; ++b)
                for (int c = 0; c < m::REEL_LENGTH; ++c) {
                    m::Line stops = {a, b, c};
                    m::Line line = {m::STRIPS[0][a], m::STRIPS[1][b], m::STRIPS[2][c]};
                    int32_t win = m::Evaluate(line, bet).win;
                    ASSERT_EQ(wins(stops), win) << a << " " << b << " " << c << " bet " << bet;
                    most = std::max(most, win);
                }
        EXPECT_EQ(wins.Most(), most) << "bet " << bet;
    }
    // The three diamonds' fixed amounts are the largest wins.
    EXPECT_EQ(m::WinTable(1).Most(), 1000);
    EXPECT_EQ(m::WinTable(3).Most(), 5000);
}

TEST(Machine, FromTheSteadyCreditAChanceDrawsAsAtAnyLargerCredit) {
    // Streaks start, run and end on the way; the generator must be left in the same state too.
    for (int32_t bet : {1, 2, 3, 499, 500, 501, 2000}) {
        int64_t steady = m::SteadyCredit(bet);
        for (int64_t credit : {steady, steady + 1, steady + 3 * bet, int64_t(1'000'000),
                               int64_t(LLONG_MAX / 2), int64_t(LLONG_MAX)}) {
            engine::Xoshiro256 byCredit(uint64_t(credit) ^ uint64_t(bet)), bySteady = byCredit;
            int32_t timerByCredit = 0, timerBySteady = 0;
            int streaks = 0;
            for (int spin = 0; spin < 20000; ++spin) {
                int chance = m::DrawChance(timerByCredit, credit, bet, byCredit);
                ASSERT_EQ(m::DrawSteadyChance(timerBySteady, bet, bySteady), chance)
                    << "bet " << bet << " credit " << credit << " spin " << spin;
                ASSERT_EQ(timerBySteady, timerByCredit);
                ASSERT_EQ(bySteady.NextU64(), byCredit.NextU64());
                streaks += chance == m::LUCKY_CHANCE && timerByCredit > 5;
            }
            EXPECT_GT(streaks, 20) << "bet " << bet << " credit " << credit;
        }
    }
}
