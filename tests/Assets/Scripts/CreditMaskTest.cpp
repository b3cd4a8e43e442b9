// The unlit digits behind the credits: nine of them, or as many as the credits have.
#include "Assets/Scripts/Number.h"
#include "GameFixture.h"

using namespace testing_game;

// The unlit text repeats the grouping of the lit one with every digit an 8. Ten digits give ten
// eights, while 300 still gets nine. The last row is the largest signed 64-bit number, with 19
// digits.
TEST_F(GameFixture, CreditsPastNineDigitsGetAsManyUnlitDigitsBehindThem) {
    struct Case {
        const char* stored;
        const char* lit;
        const char* unlit;
    } cases[] = {{"300", "300", "888,888,888"},
                 {"999999999", "999,999,999", "888,888,888"},
                 {"1234567890", "1,234,567,890", "8,888,888,888"},
                 {"9223372036854775807", "9,223,372,036,854,775,807", "8,888,888,888,888,888,888"}};
    StartGame();
    for (auto& c : cases) {
        SCOPED_TRACE(c.stored);
        game->CreditNumber()->SetNumber(std::stoll(c.stored));
        Step();
        EXPECT_EQ(game->CreditLit()->text, c.lit);
        EXPECT_EQ(game->CreditUnlit()->text, c.unlit);
        // Both texts must fit themselves alike, or the lit digits would not lie on the unlit ones.
        EXPECT_EQ(game->CreditLit()->bestFit, game->CreditUnlit()->bestFit);
    }
}
