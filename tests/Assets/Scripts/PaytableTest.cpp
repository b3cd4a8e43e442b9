/*
 * Checks what a payline of three symbol codes pays, which win type it gets and which reels flash.
 * The first two tests give GetWin a whole line and read the outcome back from the game, so each
 * result must be read before the next call replaces it. The third checks the pays that the shorter
 * GetWin forms return, and the last compares the Payout from Evaluate directly.
 */
#include <gtest/gtest.h>

#include <climits>

#include "Assets/Scripts/GameFace.h"
#include "Assets/Scripts/Machine.h"
#include "GameSetup.h"

using velmora::GameFace;

namespace {
enum : int { _ = 0, D = 1, S7 = 2, B3 = 3, B2 = 4, B1 = 5, CH = 6 };

struct Row {
    std::array<int32_t, 3> line;
    int pay;  // per credit, or the fixed amount at bet 1 for three diamonds
    // 0 for no win, 1 for three diamonds, 7 for mixed bars. The types 2 to 6 equal the code of the
    // symbol that pays, so {D, CH, S7} has type 6.
    int type;
    std::array<int32_t, 3> flash;
};

// Every row of the paytable, in its order, with the reels that flash.
const Row kRows[] = {
    {{D, D, D}, 1000, 1, {1, 1, 1}},  {{D, D, S7}, 720, 2, {1, 1, 1}},
    {{D, B3, D}, 360, 3, {1, 1, 1}},  {{B2, D, D}, 225, 4, {1, 1, 1}},
    {{D, D, B1}, 90, 5, {1, 1, 1}},   {{D, CH, D}, 90, 6, {1, 1, 1}},
    {{D, D, _}, 0, 0, {0, 0, 0}},     {{D, S7, S7}, 240, 2, {1, 1, 1}},
    {{B3, D, B3}, 120, 3, {1, 1, 1}}, {{B2, B2, D}, 75, 4, {1, 1, 1}},
    {{D, B1, B1}, 30, 5, {1, 1, 1}},  {{CH, CH, D}, 30, 6, {1, 1, 1}},
    {{D, B3, B1}, 15, 7, {1, 1, 1}},  {{B2, D, B3}, 15, 7, {1, 1, 1}},
    {{D, CH, S7}, 6, 6, {1, 1, 0}},   {{_, D, CH}, 6, 6, {0, 1, 1}},
    {{CH, B1, D}, 6, 6, {1, 0, 1}},   {{D, S7, B3}, 0, 0, {0, 0, 0}},
    {{D, _, _}, 0, 0, {0, 0, 0}},     {{S7, S7, S7}, 80, 2, {1, 1, 1}},
    {{B3, B3, B3}, 40, 3, {1, 1, 1}}, {{B2, B2, B2}, 25, 4, {1, 1, 1}},
    {{B1, B1, B1}, 10, 5, {1, 1, 1}}, {{CH, CH, CH}, 10, 6, {1, 1, 1}},
    {{B1, B3, B2}, 5, 7, {1, 1, 1}},  {{B3, B3, B1}, 5, 7, {1, 1, 1}},
    {{CH, _, CH}, 5, 6, {1, 0, 1}},   {{S7, CH, CH}, 5, 6, {0, 1, 1}},
    {{S7, S7, CH}, 2, 6, {0, 0, 1}},  {{_, CH, _}, 2, 6, {0, 1, 0}},
    {{S7, S7, B3}, 0, 0, {0, 0, 0}},  {{_, _, _}, 0, 0, {0, 0, 0}},
};
}  // namespace

TEST(Paytable, EveryRowAtEveryBet) {
    auto made = velmora::MakeGame();
    GameFace& game = *made;
    for (const Row& r : kRows)
        for (int bet = 1; bet <= 3; ++bet) {
            game.GetWin(r.line, bet);
            // Three diamonds do not scale with the bet: 2500 at bet 2, where 1000 per credit would
            // give 2000. Other rows multiply, so 240 becomes 720 at bet 3.
            int expected = r.type == 1 ? (bet == 1 ? 1000 : bet == 2 ? 2500 : 5000) : r.pay * bet;
            SCOPED_TRACE(testing::Message()
                         << r.line[0] << r.line[1] << r.line[2] << " bet " << bet);
            EXPECT_EQ(game.Win(), expected);
            EXPECT_EQ(game.WinType(), r.type);
            EXPECT_EQ(game.ReelWin(), r.flash);
        }
}

TEST(Paytable, OneDiamondRowsDoNotDependOnWhereTheDiamondStands) {
    auto made = velmora::MakeGame();
    GameFace& game = *made;
    const int symbols[] = {_, S7, B3, B2, B1, CH};
    for (int a : symbols)
        for (int b : symbols) {
            game.GetWin({D, a, b}, 1);
            // The first-reel result is kept here because the calls below overwrite it. ReelWin is
            // left out of the comparison, since the flashing reels move with the diamond.
            int pay = game.Win(), type = game.WinType();
            for (auto line : {std::array<int32_t, 3>{a, D, b}, std::array<int32_t, 3>{a, b, D}}) {
                game.GetWin(line, 1);
                EXPECT_EQ(game.Win(), pay);
                EXPECT_EQ(game.WinType(), type);
            }
        }
}

TEST(Paytable, HelperFormsReturnPerCreditPays) {
    auto made = velmora::MakeGame();
    GameFace& game = *made;
    const int twoDiamond[] = {0, 0, 720, 360, 225, 90, 90};
    for (int a = 0; a <= 6; ++a) {
        // Resetting the type on each pass means the 0 expected for codes 0 and 1 cannot be a
        // leftover, nor can a type above it.
        velmora::SetMachine(game, {.win_type = 0});
        EXPECT_EQ(game.GetWin(a, 0), a == D ? 0 : twoDiamond[a]);
        EXPECT_EQ(game.WinType(), a >= 2 ? a : 0);
    }
    // All three flags start at 1, so a 0 afterwards can only come from the call. The symbols stand
    // on reels 0 and 2, which leaves the diamond on reel 1.
    velmora::SetMachine(game, {.reel_win = velmora::GameFace::Reels{1, 1, 1}});
    EXPECT_EQ(game.GetWin(S7, CH, {0, 2}), 6);
    EXPECT_EQ(game.ReelWin(), (std::array<int32_t, 3>{0, 1, 1}));  // the seven's reel is cleared
}

// One code outside 0 to 6 voids the line, even where the other two would pay: {CH, CH, 7} gives
// nothing, though two cherries beside a blank pay 5 per credit.
TEST(Paytable, ALineWithAValueThatIsNoSymbolPaysNothing) {
    // Each would be a paying line, or read past the table, if the odd value were taken as is.
    const std::array<int32_t, 3> lines[] = {
        {7, D, D},  {D, -1, D}, {S7, S7, 7}, {CH, CH, 7},     {CH, 7, CH},
        {6, 6, 99}, {-7, 0, 0}, {D, D, -49}, {INT_MIN, D, D}, {D, INT_MAX, CH},
    };
    for (const auto& line : lines)
        for (int bet = 1; bet <= 3; ++bet)
            EXPECT_EQ(velmora::machine::Evaluate(line, bet), velmora::machine::Payout{})
                << line[0] << " " << line[1] << " " << line[2] << " bet " << bet;
}
