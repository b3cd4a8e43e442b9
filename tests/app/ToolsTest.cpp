#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "app/Options.h"
#include "app/Tools.h"
#include "platform/engine/Random.h"

using namespace velmora::app;

TEST(Par, ProbabilitiesAddUpAndAgreeWithEachOther) {
    for (int chance : {35, 65})
        for (int bet = 1; bet <= 3; ++bet) {
            ParRow r = ComputePar(chance, bet);
            EXPECT_NEAR(std::accumulate(r.pType.begin(), r.pType.end(), 0.0), 1.0, 1e-12);
            EXPECT_NEAR(r.hit, 1 - r.pType[0], 1e-12);
            EXPECT_GT(r.sd, 0);
        }
    // Only the three-diamond row pays differently per credit at each bet: 1000, 1250, 1666.67.
    ParRow b1 = ComputePar(35, 1), b3 = ComputePar(35, 3);
    double pTop = b1.pType[1];  // three diamonds need three whole-strip draws: (0.35 / 30)^3
    EXPECT_NEAR(pTop, std::pow(0.35 / 30, 3), 1e-15);
    EXPECT_NEAR(b3.rtp - b1.rtp, pTop * (5000.0 / 3 - 1000), 1e-12);
    // The luckier chance reaches the diamond more often and pays more.
    EXPECT_GT(ComputePar(65, 1).rtp, b1.rtp);
}

TEST(Simulate, SettlesLikeTheGameAndStopsWhenCreditsRunOut) {
    engine::Random::Shared().Seed(9);
    SimResult r = Simulate(20000, 300, 2);
    EXPECT_EQ(r.finalCredit, 300 - r.totalBet + r.totalWon);
    if (!r.refused) {
        EXPECT_EQ(r.spins, 20000);
    }
    SimResult broke = Simulate(10, 3, 3);
    EXPECT_GE(broke.spins, 1);
    EXPECT_LE(broke.finalCredit, 3 + broke.totalWon);
    SimResult none = Simulate(5, 2, 3);
    EXPECT_TRUE(none.refused);
    EXPECT_EQ(none.spins, 0);
    EXPECT_EQ(none.finalCredit, 2);
}

TEST(Simulate, SameSeedSameSession) {
    engine::Random::Shared().Seed(5);
    SimResult a = Simulate(5000, 300, 1);
    engine::Random::Shared().Seed(5);
    SimResult b = Simulate(5000, 300, 1);
    EXPECT_EQ(a.totalWon, b.totalWon);
    EXPECT_EQ(a.lucky, b.lucky);
    EXPECT_EQ(a.finalCredit, b.finalCredit);
}

TEST(Options, BadWordsGiveAClearError) {
    struct Case {
        std::vector<const char*> words;
        const char* error;  // "" when the words are fine
    } cases[] = {
        {{"--headless", "--frames", "2"}, ""},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "-3"}, "--frames takes a whole number"},
        {{"--screen", "1080by1920"}, "--screen takes WxH"},
        {{"--safe-area", "0,0,1080"}, "--safe-area takes X,Y,W,H"},
        {{"--bet", "4"}, "--bet takes 1, 2 or 3"},
        {{"--platform", "symbian"}, "--platform takes android or ios"},
        {{"--sim", "=x"}, "--sim takes KEY=VALUE"},
        {{"--wat"}, "unknown option --wat"},
        {{"spin"}, "unknown command spin"},
        {{"prefs", "get", "Credit", "--data-dir", "/tmp/x"}, ""},
    };
    for (auto& c : cases) {
        std::vector<char*> argv = {const_cast<char*>("velmora")};
        for (const char* w : c.words)
            argv.push_back(const_cast<char*>(w));
        Options o;
        std::string error;
        bool ok = ParseOptions(int(argv.size()), argv.data(), o, error);
        EXPECT_EQ(ok, std::string(c.error).empty()) << c.words[0];
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}
