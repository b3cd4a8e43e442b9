/*
 * Checks what the game loads at start, what it stores after a spin and how its counters behave at
 * their limits. Stored text is put into a recording store before the game starts, since that is
 * when it is read; the store also logs the order of writes and the number of commits. Spin results
 * are set through the GameSetup functions and settled with UpdateResult or StopSpin. Bonus times
 * are compared with the fixture's clock, which stands at 04:00 UTC.
 */
#include <algorithm>

#include "Assets/Scripts/Blink.h"
#include "Assets/Scripts/GPGSIds.h"
#include "GameFixture.h"

using namespace testing_game;
using namespace std::chrono_literals;

using GameState = GameFixture;

TEST_F(GameState, FirstRunStartsWithDefaultsAndStoresTheBonusTimes) {
    StartGame(false);
    EXPECT_EQ(game->Credit(), 300);
    EXPECT_EQ(game->Bet(), 1);
    // Stop 0 on each strip is the starting position, and the loop below shows that all three
    // strips have symbol 1 there.
    EXPECT_EQ(game->ReelIndex(), (std::array<int32_t, 3>{0, 0, 0}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(game->Strips()[i][game->ReelIndex()[i]], 1);  // triple diamonds
    engine::UtcTime start = Utc("2026-12-23T04:00:00.0000000Z");
    // On a first run the bonuses fall due at different times: hourly after 10 minutes, daily after
    // an hour, video at once.
    EXPECT_EQ(prefs.Read("hourly"), velmora::FormatUtc(start + 10min));
    EXPECT_EQ(prefs.Read("daily"), velmora::FormatUtc(start + 1h));
    EXPECT_EQ(prefs.Read("video"), velmora::FormatUtc(start));
    EXPECT_TRUE(game->IsSound());
    EXPECT_FALSE(game->dialogs().IsReview());
    EXPECT_EQ(game->AchievementIds()[1], velmora::GPGSIds::achievement_triple_seven);
}

// Each row stores one key as raw text in a store of its own, so the other values come from their
// defaults. A stop must lie between 0 and 29, and one bad part, such as 30 or a space, sends all
// three reels back to 0. The flags are matched by exact case, so "false" is not recognised and the
// sound stays on.
TEST_F(GameState, StoredValuesAreLoadedAndDamagedOnesFallBackToTheirDefaults) {
    struct Case {
        const char* key;
        const char* stored;
        std::function<void(velmora::GameFace&)> check;
    } cases[] = {
        {"Credit", "5000000000", [](auto& g) { EXPECT_EQ(g.Credit(), 5000000000LL); }},
        {"Credit", "0", [](auto& g) { EXPECT_EQ(g.Credit(), 0); }},
        {"Credit", "12abc", [](auto& g) { EXPECT_EQ(g.Credit(), 300); }},
        {"Credit", "", [](auto& g) { EXPECT_EQ(g.Credit(), 300); }},
        {"Bet", "3", [](auto& g) { EXPECT_EQ(g.Bet(), 3); }},
        {"Bet", "7", [](auto& g) { EXPECT_EQ(g.Bet(), 1); }},
        {"PlayCount", "41", [](auto& g) { EXPECT_EQ(g.PlayCount(), 41); }},
        {"PlayCount", "x", [](auto& g) { EXPECT_EQ(g.PlayCount(), 0); }},
        {"Reel", "4|17|29",
         [](auto& g) {
             EXPECT_EQ(g.ReelIndex(), (std::array<int32_t, 3>{4, 17, 29}));
         }},
        {"Reel", "4|17",
         [](auto& g) {
             EXPECT_EQ(g.ReelIndex(), (std::array<int32_t, 3>{0, 0, 0}));
         }},
        {"Reel", "4|17|30",
         [](auto& g) {
             EXPECT_EQ(g.ReelIndex(), (std::array<int32_t, 3>{0, 0, 0}));
         }},
        {"Reel", "4| 17|2",
         [](auto& g) {
             EXPECT_EQ(g.ReelIndex(), (std::array<int32_t, 3>{0, 0, 0}));
         }},
        {"isSound", "False", [](auto& g) { EXPECT_FALSE(g.IsSound()); }},
        {"isSound", "false", [](auto& g) { EXPECT_TRUE(g.IsSound()); }},
        {"isReview", "True", [](auto& g) { EXPECT_TRUE(g.dialogs().IsReview()); }},
        {"hourly", "2026-12-23T04:30:00.0000000Z",
         [](auto& g) {
             EXPECT_EQ(g.freeCreditsView().Hourly(), Utc("2026-12-23T04:30:00.0000000Z"));
         }},
        // More than an hour ahead (a clock moved back): one hour from now.
        {"hourly", "2027-01-01T00:00:00.0000000Z",
         [](auto& g) {
             EXPECT_EQ(g.freeCreditsView().Hourly(), Utc("2026-12-23T05:00:00.0000000Z"));
         }},
        {"hourly", "tomorrow",
         [](auto& g) {
             // Text that cannot be read as a time counts as no entry: 04:00 plus the first run's
             // 10 minutes.
             EXPECT_EQ(g.freeCreditsView().Hourly(), Utc("2026-12-23T04:10:00.0000000Z"));
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
        RecordingStore store;
        // Written before the game is attached and stepped, so the value is there when the game
        // loads.
        store.Write(c.key, c.stored);
        auto g = velmora::MakeGame({&store, nullptr, nullptr});
        engine::FrameLoop l;
        auto* node = l.AddRoot(engine::ViewNode::Make("Game"));
        auto* attached = node->Attach(velmora::MakeGame(velmora::GamePlatform{&store}));
        l.Step(1 / 60.f);
        c.check(*attached);
    }
}

// The fallback does not stay in memory alone: the damaged entry is replaced by 04:00 plus one
// hour.
TEST_F(GameState, DamagedBonusTimeIsRewrittenInTheStoredForm) {
    prefs.Write("daily", "garbage");
    StartGame(false);
    EXPECT_EQ(prefs.Read("daily"), "2026-12-23T05:00:00.0000000Z");
}

TEST_F(GameState, UpdateResultStoresInOrderAndAddsToTheTotalOfWins) {
    prefs.SetLong("WinAll", 1200);
    prefs.SetInt("PlayCount", 28);
    StartGame(false);
    // Start-up has already written the bonus times, so the log and the commit count are reset to
    // show the spin alone.
    prefs.writes.clear();
    prefs.commits = 0;
    velmora::SetMachine(
        *game,
        {.credit = 100, .bet = 2, .win = 30, .reel_index = velmora::GameFace::Reels{4, 17, 29}});
    game->UpdateResult();
    EXPECT_EQ(prefs.writes, (std::vector<std::string>{"Credit", "WinAll", "Bet", "PlayCount",
                                                      "Reel", "LastSpins"}));
    EXPECT_EQ(prefs.commits, 1) << "the keys of a spin land together";
    // 100 + 30: the bet of 2 is not taken here, because the stake is paid when a spin starts.
    EXPECT_EQ(prefs.GetLong("Credit", 0), 130);
    EXPECT_EQ(prefs.GetLong("WinAll", 0), 1230);
    EXPECT_EQ(prefs.GetInt("Bet", 0), 2);
    EXPECT_EQ(prefs.GetInt("PlayCount", 0), 29);
    EXPECT_EQ(prefs.Read("Reel"), "4|17|29");
    // The fields of a spin are time, bet, stops and win, split by "|". The stops therefore use
    // commas here, unlike in the "Reel" key.
    EXPECT_EQ(prefs.Read("LastSpins"), velmora::FormatUtc(clock.Now()) + "|2|4,17,29|30");
}

// 5000000000 does not fit in 32 bits, so a narrower type anywhere on the way from reading to
// writing would change the result.
TEST_F(GameState, TotalOfWinsBeyondThirtyTwoBitsKeepsGrowing) {
    prefs.Write("WinAll", "5000000000");
    StartGame(false);
    velmora::SetMachine(*game, {.win = 30});
    game->UpdateResult();
    EXPECT_EQ(prefs.Read("WinAll"), "5000000030");
    velmora::SetMachine(*game, {.win = 0});
    game->UpdateResult();
    EXPECT_EQ(prefs.Read("WinAll"), "5000000030");  // rewritten, unchanged by a loss
}

TEST_F(GameState, StartUpWritesOnlyTheThreeBonusTimesInOrder) {
    StartGame(true);
    EXPECT_EQ(prefs.writes, (std::vector<std::string>{"hourly", "daily", "video"}));
    // The three times are saved with a single commit.
    EXPECT_EQ(prefs.commits, 1);
}

// A spin costs the bet of 1 and then adds the win: 100 - 1 + 5 = 104. Sums that would pass the
// largest 64-bit value stop there, as with ...5800 + 1000 in the third row, and the play count
// stops at INT32_MAX instead of wrapping to a negative number.
TEST_F(GameState, CountersAndSumsStopAtTheirLimits) {
    constexpr int64_t kMax64 = INT64_MAX;
    struct Case {
        const char *credit, *winAll, *playCount;
        int32_t win;
        int64_t creditAfter, winAllAfter;
        int32_t playCountAfter;
    } cases[] = {
        {"100", "0", "2147483647", 5, 104, 5, INT32_MAX},
        {"9223372036854775806", "0", "0", 1000, kMax64, 1000, 1},
        {"10", "9223372036854775800", "7", 1000, 1009, kMax64, 8},
        {"9223372036854775807", "9223372036854775807", "2147483647", 5000, kMax64, kMax64,
         INT32_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.credit) + " " + c.winAll + " " + c.playCount);
        prefs = RecordingStore{};
        prefs.Write("WinAll", c.winAll);
        prefs.Write("PlayCount", c.playCount);
        // This game is never attached or started, so it loads nothing: credit and play count are
        // put into its fields, while the total of wins is still read from the store.
        auto made = velmora::MakeGame(platform);
        velmora::GameFace& g = *made;
        velmora::SetMachine(g, {.credit = *velmora::ParseInt64(c.credit),
                                .play_count = *velmora::ParseInt32(c.playCount)});
        velmora::LoadStrips(g);
        g.StartSpin();
        // No celebration: this game is on no node.
        velmora::SetMachine(g, {.win = c.win, .win_type = 6});
        // The win was set after StartSpin, so the row's amount, not the spin's own result, is what
        // gets credited here.
        g.StopSpin();
        EXPECT_EQ(g.Credit(), c.creditAfter);
        EXPECT_EQ(prefs.GetLong("Credit", 0), c.creditAfter);
        EXPECT_EQ(prefs.GetLong("WinAll", 0), c.winAllAfter);
        EXPECT_EQ(prefs.GetInt("PlayCount", 0), c.playCountAfter);
        EXPECT_EQ(g.PlayCount(), c.playCountAfter);
    }
}

// The limit is strict: 10 stored spins cause no draw, 11 cause one. The draw is recognised by its
// range, 0 to 99, among the requests the fixture's random source has logged.
TEST_F(GameState, CrossPromotionDrawHappensOnlyAfterMoreThanTenSpins) {
    struct Case {
        int playCount;
        long draws;
    } cases[] = {{0, 0}, {10, 0}, {11, 1}, {500, 1}};
    for (auto c : cases) {
        SCOPED_TRACE("PlayCount " + std::to_string(c.playCount));
        RecordingStore store;
        store.SetInt("PlayCount", c.playCount);
        // Forgets the requests of the previous row, as the random source is shared by all of them.
        random.asked.clear();
        engine::FrameLoop l;
        auto* node = l.AddRoot(engine::ViewNode::Make("Game"));
        node->Attach(velmora::MakeGame(velmora::GamePlatform{&store}));
        l.Step(1 / 60.f);
        EXPECT_EQ(std::count(random.asked.begin(), random.asked.end(), std::pair<int, int>{0, 99}),
                  c.draws);
    }
}

// One due bonus of any kind is enough to keep the button blinking; the blink is paused when all
// three flags are false.
TEST_F(GameState, EveryFramePausesTheFreeCreditBlinkOnlyWhileNoBonusIsDue) {
    StartGame(true);
    auto* blink = game->FreeCreditButton()->GetComponent<velmora::Blink>();
    ASSERT_NE(blink, nullptr);
    struct Case {
        bool hourly, daily, video, paused;
    } cases[] = {{false, false, false, true},
                 {true, false, false, false},
                 {false, true, false, false},
                 {false, false, true, false}};
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << c.hourly << c.daily << c.video);
        velmora::SetBonuses(*game, {.isHourly = c.hourly, .isDaily = c.daily, .isVideo = c.video});
        // Starts each row unpaused, so a paused blink after the step can only come from that frame
        // and not from the row before.
        blink->ResumeBlink();
        Step();
        EXPECT_EQ(blink->isPaused, c.paused);
    }
}
