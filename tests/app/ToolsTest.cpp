/*
 * Tests the command-line tools: the odds and returns from ComputePar, the session totals from
 * Simulate, and the words ParseOptions reads into Options. The Simulate tests rest on two rules: a
 * seed and a thread count fix the outcome, and credit must balance against bets and wins. They
 * compare runs with each other or with recorded totals. The Options tests pass argv arrays and
 * check the return value, the error text and the filled fields. The last test changes process-wide
 * environment variables to see which default folders come out.
 */
#include <gtest/gtest.h>

#include <climits>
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
            // pType holds one probability per kind of result and index 0 is the losing one, so the
            // entries must sum to 1 and the hit rate is whatever index 0 leaves over.
            EXPECT_NEAR(std::accumulate(r.pType.begin(), r.pType.end(), 0.0), 1.0, 1e-12);
            EXPECT_NEAR(r.hit, 1 - r.pType[0], 1e-12);
            EXPECT_GT(r.sd, 0);
        }
    // Only the three-diamond row pays differently per credit at each bet: 1000, 1250, 1666.67.
    ParRow b1 = ComputePar(35, 1), b3 = ComputePar(35, 3);
    double pTop = b1.pType[1];  // three diamonds need three whole-strip draws: (0.35 / 30)^3
    EXPECT_NEAR(pTop, std::pow(0.35 / 30, 3), 1e-15);
    // Everything but the top row cancels in the difference, which leaves about 1.588e-6 * 666.67 =
    // 0.00106.
    EXPECT_NEAR(b3.rtp - b1.rtp, pTop * (5000.0 / 3 - 1000), 1e-12);
    // The luckier chance reaches the diamond more often and pays more.
    EXPECT_GT(ComputePar(65, 1).rtp, b1.rtp);
}

TEST(Simulate, SettlesLikeTheGameAndStopsWhenCreditsRunOut) {
    SimResult r = Simulate({.spins = 20000, .credit = 300, .bet = 2, .seed = 9});
    // Wins go back into the credit and can be bet again, so only the whole balance is predictable:
    // start minus all bets plus all wins.
    EXPECT_EQ(r.finalCredit, 300 - r.totalBet + r.totalWon);
    // 300 credits at bet 2 can run out long before 20000 spins, and the run is then marked
    // refused; an unrefused one must have played them all.
    if (!r.refused) {
        EXPECT_EQ(r.spins, 20000);
    }
    // Three credits pay for exactly one bet of 3, so the first spin must happen and anything after
    // it depends on what was won.
    SimResult broke = Simulate({.spins = 10, .credit = 3, .bet = 3});
    EXPECT_GE(broke.spins, 1);
    EXPECT_LE(broke.finalCredit, 3 + broke.totalWon);
    // Two credits cannot cover a bet of 3: the run is refused before its first spin and the credit
    // stays as it was.
    SimResult none = Simulate({.spins = 5, .credit = 2, .bet = 3});
    EXPECT_TRUE(none.refused);
    EXPECT_EQ(none.spins, 0);
    EXPECT_EQ(none.finalCredit, 2);
}

TEST(Simulate, SameSeedSameSession) {
    SimResult a = Simulate({.spins = 5000, .credit = 300, .bet = 1, .seed = 5});
    SimResult b = Simulate({.spins = 5000, .credit = 300, .bet = 1, .seed = 5});
    EXPECT_EQ(a.totalWon, b.totalWon);
    EXPECT_EQ(a.lucky, b.lucky);
    EXPECT_EQ(a.finalCredit, b.finalCredit);
}

TEST(Simulate, ASeedReplaysTheSessionsItHasAlwaysPlayed) {
    // Totals recorded from earlier builds: a faster loop must not change a single outcome.
    struct Case {
        SimRequest q;
        // Expected totals over all machines of the request. Spins can be fewer than asked for: 300
        // credits at bet 2 last 744 spins, as 300 - 744 * 2 + 1188 = 0.
        long long spins, won, hits, lucky, finalCredit;
    } cases[] = {
        {{.spins = 200000, .credit = 1'000'000, .bet = 1, .seed = 1},
         200000,
         219598,
         47510,
         5468,
         1019598},
        {{.spins = 100000, .credit = 300, .bet = 2, .seed = 7}, 744, 1188, 145, 55, 0},
        {{.spins = 90001, .credit = 4990, .bet = 3, .seed = 42, .threads = 3},
         90001,
         304500,
         21657,
         2479,
         49467},
        {{.spins = 50000, .credit = 25, .bet = 3, .seed = 3}, 720, 2136, 189, 83, 1},
    };
    // The three-thread case gives each machine its own 4990 credits: 3 * 4990 - 90001 * 3 + 304500
    // = 49467. The last case stops with 1 credit, too little for a bet of 3.
    for (const Case& c : cases) {
        SimResult r = Simulate(c.q);
        SCOPED_TRACE(testing::Message() << "seed " << c.q.seed);
        EXPECT_EQ(r.spins, c.spins);
        EXPECT_EQ(r.totalWon, c.won);
        EXPECT_EQ(r.hits, c.hits);
        EXPECT_EQ(r.lucky, c.lucky);
        EXPECT_EQ(r.finalCredit, c.finalCredit);
    }
}

TEST(Simulate, TotalsAreTheSameWithOrWithoutARecordAtEveryCredit) {
    // A record makes every spin a checked one; without it, runs of spins at steady credits are
    // summed apart. Credits here start below, at, across and far above where those runs begin,
    // and next to the largest credit, where a win would saturate.
    const long long top = LLONG_MAX, steady3 = velmora::machine::SteadyCredit(3);
    // The two steady3 starts are 191 and 192 above SteadyCredit(3), one credit apart, to catch
    // both sides of an edge. If the summed runs begin elsewhere, these credits have to move too.
    const SimRequest cases[] = {
        {.spins = 120000, .credit = 300, .bet = 1, .seed = 1},
        {.spins = 60000, .credit = 25, .bet = 3, .seed = 3},
        {.spins = 60000, .credit = 4990, .bet = 3, .seed = 42},
        {.spins = 20000, .credit = steady3 + 64 * 3 - 1, .bet = 3, .seed = 5},
        {.spins = 20000, .credit = steady3 + 64 * 3, .bet = 3, .seed = 5},
        {.spins = 20000,
         .credit = velmora::machine::SteadyCredit(2) + 64 * 2 + 1,
         .bet = 2,
         .seed = 6},
        {.spins = 50000, .credit = 1'000'000, .bet = 2, .seed = 11},
        {.spins = 30000, .credit = top, .bet = 1, .seed = 2},
        {.spins = 30000, .credit = top - 64 * 5000, .bet = 3, .seed = 8},
        {.spins = 30000, .credit = top - 64 * 5000 + 1, .bet = 3, .seed = 8},
        {.spins = 30000, .credit = top - 3'000'000, .bet = 3, .seed = 9},
    };
    for (const SimRequest& q : cases) {
        SCOPED_TRACE(testing::Message() << "credit " << q.credit << " bet " << q.bet);
        std::vector<velmora::machine::Settlement> record;
        // Near the largest credit a saturated win no longer balances as start minus bets plus
        // wins, so the two ways of playing are compared with each other and not with that sum.
        SimResult recorded = Simulate(q, &record), summed = Simulate(q);
        EXPECT_EQ(summed.spins, recorded.spins);
        EXPECT_EQ(summed.totalBet, recorded.totalBet);
        EXPECT_EQ(summed.totalWon, recorded.totalWon);
        EXPECT_EQ(summed.hits, recorded.hits);
        EXPECT_EQ(summed.lucky, recorded.lucky);
        EXPECT_EQ(summed.finalCredit, recorded.finalCredit);
        EXPECT_EQ(summed.refused, recorded.refused);
    }
}

TEST(Simulate, ASeedAndAThreadCountAlwaysGiveTheSameTotals) {
    // Each machine draws from its own stream of the seed, so the split over threads is fixed.
    for (int threads : {1, 3, 8}) {
        // 40001 divides by neither 3 nor 8, so the leftover spins must be handed out too. No
        // machine can run dry, since even 40001 lost bets of 2 cost only 80002 of its 1000000
        // credits.
        SimRequest q{.spins = 40001, .credit = 1'000'000, .bet = 2, .seed = 11, .threads = threads};
        SimResult a = Simulate(q), b = Simulate(q);
        EXPECT_EQ(a.spins, 40001) << threads;
        EXPECT_EQ(a.machines, threads);
        EXPECT_EQ(a.totalWon, b.totalWon) << threads;
        EXPECT_EQ(a.hits, b.hits) << threads;
        EXPECT_EQ(a.lucky, b.lucky) << threads;
        EXPECT_EQ(a.finalCredit, b.finalCredit) << threads;
        EXPECT_EQ(a.finalCredit, threads * 1'000'000LL - a.totalBet + a.totalWon);
    }
    // Machine 0 plays the seed's own stream; the others play streams of their own.
    std::vector<velmora::machine::Settlement> one, first;
    // Both records must hold the same 1000 settlements, so the record of a two-machine run covers
    // machine 0 alone, which plays half of the 2000 spins.
    Simulate({.spins = 1000, .credit = 1'000'000, .seed = 11}, &one);
    Simulate({.spins = 2000, .credit = 1'000'000, .seed = 11, .threads = 2}, &first);
    EXPECT_EQ(one, first);
    SimResult two = Simulate({.spins = 2000, .credit = 1'000'000, .seed = 11, .threads = 2});
    SimResult solo = Simulate({.spins = 1000, .credit = 1'000'000, .seed = 11});
    // Were both machines on the same stream, the pair would win exactly twice what the solo run
    // does.
    EXPECT_NE(two.totalWon, 2 * solo.totalWon);
}

TEST(Options, BadWordsGiveAClearErrorNamingTheOption) {
    // Several cases sit at a limit. 9223372036854775807 is the largest signed 64-bit number and
    // passes as a credit; one more does not. 1e39 is beyond what a float can hold. The safe area
    // 0,100,1080,1900 ends at y = 100 + 1900 = 2000, outside a height of 1920 but inside one of
    // 3000.
    struct Case {
        std::vector<const char*> words;
        const char* error;  // "" when the words are fine
    } cases[] = {
        {{"--headless", "--frames", "2"}, ""},
        {{"--frames"}, "--frames"},
        {{"--frames", "-3"}, "--frames: takes a whole number from 0 to"},
        {{"--frames", "1e3"}, "--frames: takes a whole number"},
        {{"--screen", "1080by1920"}, "--screen: takes WxH"},
        {{"--screen", "30000x30000"}, "--screen: takes WxH, e.g. 1080x1920, whole numbers from 1"},
        {{"--screen", "nanxinf"}, "--screen: takes WxH"},
        {{"--screen", "8192x8192"}, ""},
        {{"--safe-area", "0,0,1080"}, "--safe-area: takes X,Y,W,H"},
        {{"--safe-area", "0,0,nan,100"}, "--safe-area: takes X,Y,W,H"},
        {{"--safe-area", "0,0,inf,100"}, "--safe-area: takes X,Y,W,H"},
        {{"--safe-area", "0,0,20000,40000"}, "--safe-area: takes X,Y,W,H"},
        {{"--safe-area", "0,100,1080,1900"}, "--safe-area must lie inside the screen (1080x1920)"},
        {{"--screen", "2000x3000", "--safe-area", "0,100,1080,1900"}, ""},
        {{"--dpi", "nan"}, "--dpi: takes a number from 1 to 4000"},
        {{"--dpi", "inf"}, "--dpi: takes a number"},
        {{"--dpi", "1e39"}, "--dpi: takes a number"},
        {{"--dpi", "-4"}, "--dpi: takes a number"},
        {{"--bet", "4"}, "--bet"},
        {{"simulate", "--spins", "5", "--bet", "4"}, "--bet: takes 1, 2 or 3"},
        {{"simulate", "--spins", "5", "--credit", "9223372036854775808"}, "--credit: takes"},
        {{"simulate", "--spins", "5", "--credit", "9223372036854775807", "--seed", "3"}, ""},
        {{"simulate"}, "--spins is required"},
        {{"--platform", "symbian"}, "--platform: takes android or ios"},
        {{"--sim", "=x"}, "--sim: takes KEY=VALUE"},
        {{"--sim", "gameservices.signin"}, "--sim: takes KEY=VALUE"},
        {{"--sim", "reels.fill=1"}, "--sim: unknown key reels.fill"},
        {{"--sim", "ads.fill=1.5"}, "ads.fill takes a number from 0 to 1"},
        {{"--sim", "ads.answer=skip"}, "ads.answer takes watch|close"},
        {{"--sim", "ads.fill=0.25", "--sim", "consent.region=eea", "--sim",
          "videoads.result=skipped"},
         ""},
        {{"--sim", "gameservices.signin=maybe"},
         "gameservices.signin takes ask|accept|cancel|fail"},
        {{"--sim", "gameservices.signin=fail", "--sim", "gameservices.silent=fail"}, ""},
        {{"--data-dir", ""}, "--data-dir: takes a value that is not empty"},
        {{"--script", "/"}, "--script: names no file: /"},
        {{"--resources", "/no/such/folder"}, "--resources: names no folder"},
        {{"--utc", "2026-12-23T04:35:23Z"}, ""},
        {{"--utc", "2262-04-11T23:47:16Z"}, "--utc: takes a UTC time from 1970 to 2199"},
        {{"--utc", "9999-12-31T23:59:59Z"}, "--utc: takes a UTC time"},
        {{"--utc", "yesterday"}, "--utc: takes a UTC time"},
        {{"--seed", "-1"}, "--seed: takes a whole number"},
        {{"--wat"}, "--wat"},
        {{"spin"}, "spin"},
        {{"prefs"}, "prefs"},
        {{"prefs", "frob"}, "prefs takes list, get KEY or set KEY VALUE"},
        {{"prefs", "get", "Credit", "--data-dir", "/tmp/x"}, ""},
    };
    for (auto& c : cases) {
        // The array is laid out as for main, with the program name first. The words are string
        // literals with their const cast away, so the parser must not write into them.
        std::vector<char*> argv = {const_cast<char*>("velmora")};
        std::string words;
        for (const char* w : c.words) {
            argv.push_back(const_cast<char*>(w));
            words += std::string(w) + " ";
        }
        Options o;
        std::string error;
        bool ok = ParseOptions(int(argv.size()), argv.data(), o, error);
        EXPECT_EQ(ok, std::string(c.error).empty()) << words << ": " << error;
        // The expected text may stand anywhere in the message, so a case can pin just the option's
        // name or the start of a sentence.
        EXPECT_NE(error.find(c.error), std::string::npos) << words << ": " << error;
    }
}

TEST(Options, WordsLandInTheirFields) {
    const char* argv[] = {"velmora",    "simulate", "--spins",  "7",
                          "--seed",     "42",       "--credit", "12",
                          "--bet",      "3",        "--screen", "720x1280",
                          "--data-dir", "/d",       "--sim",    "gameservices.signin=accept"};
    Options o;
    std::string error;
    ASSERT_TRUE(ParseOptions(int(std::size(argv)), const_cast<char**>(argv), o, error)) << error;
    EXPECT_EQ(o.command, "simulate");
    EXPECT_EQ(o.spins, 7);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.credit, 12);
    EXPECT_EQ(o.bet, 3);
    EXPECT_EQ(o.screenW, 720);
    EXPECT_EQ(o.screenH, 1280);
    EXPECT_EQ(o.dataDir, "/d");
    EXPECT_EQ(o.sim.at("gameservices.signin"), "accept");
}

TEST(Options, HelpListsEveryCommandOptionAndSimKey) {
    const std::string help = UsageText();
    for (const char* word : {"prefs", "par", "simulate", "notifications", "--cache-dir", "--sim",
                             "--safe-area", "clock +SECONDS"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
    // The keys come from AllSimKeys and not from a copy, so a key added there but left out of the
    // help fails here.
    for (const auto& key : AllSimKeys())
        EXPECT_NE(help.find(key.name + "="), std::string::npos) << key.name;
    // prefs alone is refused for lack of a subcommand; with --help the same word parses, and
    // helpText covers that command.
    const char* argv[] = {"velmora", "prefs", "--help"};
    Options o;
    std::string error;
    ASSERT_TRUE(ParseOptions(3, const_cast<char**>(argv), o, error));
    EXPECT_TRUE(o.help);
    EXPECT_NE(o.helpText.find("list | get KEY | set KEY VALUE"), std::string::npos) << o.helpText;
}

// The XDG rules: a relative base folder is ignored, as is an empty one.
TEST(Options, DataAndCacheFoldersFollowOnlyAbsoluteXdgFolders) {
    struct Case {
        const char* value;
        const char* data;
        const char* cache;
    } cases[] = {{"/x/base", "/x/base/velmora", "/x/base/velmora"},
                 {"relative/base", "/home/p/.local/share/velmora", "/home/p/.cache/velmora"},
                 {"./base", "/home/p/.local/share/velmora", "/home/p/.cache/velmora"},
                 {"", "/home/p/.local/share/velmora", "/home/p/.cache/velmora"}};
    // Copied into a string because the pointer from getenv may no longer be valid after setenv.
    std::string home = getenv("HOME") ? getenv("HOME") : "";
    setenv("HOME", "/home/p", 1);
    for (const Case& c : cases) {
        setenv("XDG_DATA_HOME", c.value, 1);
        setenv("XDG_CACHE_HOME", c.value, 1);
        EXPECT_EQ(DefaultDataDir(), c.data) << c.value;
        EXPECT_EQ(DefaultCacheDir(), c.cache) << c.value;
    }
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CACHE_HOME");
    // The environment outlives the test, so HOME has to go back before other tests in the process
    // read it.
    setenv("HOME", home.c_str(), 1);
}
