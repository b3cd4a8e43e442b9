/*
 * Checks when the game signs in, what it reports after a win and which screens its buttons open.
 * Most tests use a fake service that logs calls as strings and holds the sign-in callbacks, so a
 * test decides when and how a sign-in ends. The service has to be in the platform before the game
 * starts, because start-up already sends a silent sign-in. Win totals and win types pass through
 * the preference store, which is how a later sign-in can report earlier wins. The last part runs
 * the same hooks against the local service, whose answers arrive on later frames.
 */
#include <filesystem>
#include <functional>

#include "Assets/Scripts/GPGSIds.h"
#include "Assets/Scripts/SpinHistory.h"
#include "GameFixture.h"
#include "platform/gameservices/GameServices.h"
#include "platform/gameservices/LocalGameServices.h"

using namespace testing_game;
using velmora::GPGSIds;
using velmora::SignInStatus;

namespace {

// Records every call; sign-ins wait until the test answers them.
struct FakeGameServices : velmora::GameServices {
    // One string per call, in call order, with the arguments joined by colons, so a test compares
    // order and content in one step.
    std::vector<std::string> calls;
    // What IsAuthenticated returns. A successful Answer sets it, and tests also write it directly
    // to start signed in or out.
    bool signedIn = false;
    std::vector<std::function<void(SignInStatus)>> waiting;

    // Keeps the callback instead of running it, so a test can look at the state between the
    // request and its answer.
    void Authenticate(bool interactive, std::function<void(SignInStatus)> done) override {
        calls.push_back(interactive ? "signin:prompt" : "signin:silent");
        waiting.push_back(std::move(done));
    }
    bool IsAuthenticated() const override { return signedIn; }
    void ShowLeaderboard(const std::string& id) override { calls.push_back("leaderboard:" + id); }
    void ShowAchievements() override { calls.push_back("achievements"); }
    void ReportProgress(const std::string& id, double progress,
                        std::function<void(bool)>) override {
        // Progress is cut to a whole number, so a full 100.0 reads "100". The result callback is
        // dropped here and in ReportScore, so the game never hears how a report went.
        calls.push_back("progress:" + id + ":" + std::to_string(int(progress)));
    }
    void ReportScore(int64_t score, const std::string& id, std::function<void(bool)>) override {
        calls.push_back("score:" + std::to_string(score) + ":" + id);
    }

    // Sets signedIn before running the callbacks, so one that asks IsAuthenticated already sees
    // the new state. A status other than Success leaves the flag as it was.
    void Answer(SignInStatus status) {
        if (status == SignInStatus::Success) signedIn = true;
        // The list is moved out first because a callback may ask to sign in again, and adding to
        // the vector being walked would invalidate the loop. The clear gives the moved-from vector
        // a known empty state.
        auto now = std::move(waiting);
        waiting.clear();
        for (auto& done : now)
            if (done) done(status);
    }
};

const std::string kBoard = GPGSIds::leaderboard_total_wins;

// Must build the same text as the fake's ReportScore, for example "score:1230:" followed by the
// board's id.
std::string Score(int64_t total) {
    return "score:" + std::to_string(total) + ":" + kBoard;
}

const char* Name(SignInStatus s) {
    switch (s) {
        case SignInStatus::Success:
            return "Success";
        case SignInStatus::Canceled:
            return "Canceled";
        case SignInStatus::Failed:
            return "Failed";
        case SignInStatus::NotAuthenticated:
            return "NotAuthenticated";
    }
    // Reached when the value is none of the enumerators above.
    return "?";
}

}  // namespace

class GameServicesHooks : public GameFixture {
  protected:
    FakeGameServices services;

    // The silent sign-in of start-up is left unanswered unless a test answers it.
    void Start(bool signedIn) {
        // Set before StartGame, since the game sends its silent sign-in while starting.
        platform.gameServices = &services;
        StartGame(true);
        // Written after the start, together with the clearing below, so that a test sees neither
        // the start-up calls nor their sounds. Dropping the waiting callbacks means a later Answer
        // cannot reach the silent sign-in.
        services.signedIn = signedIn;
        services.calls.clear();
        services.waiting.clear();
        audio.played.clear();
    }
    // A spin that has just come to rest with this result.
    void Settle(int32_t win, int32_t type, int64_t winAll) {
        // UpdateResult adds the win to the stored total, so the total before the spin goes into
        // the store first: 1200 with a win of 30 becomes 1230.
        prefs.SetLong("WinAll", winAll);
        services.calls.clear();
        // Sets just the win and its type; credit, bet and stops keep the values the game has.
        velmora::SetMachine(*game, {.win = win, .win_type = type});
        game->UpdateResult();
    }
};

// Types 1 to 5 map to the achievement at index type - 1, reported at 100 before the score. Types 6
// and 7 have no achievement and send the score alone, and a result without a win sends nothing.
TEST_F(GameServicesHooks, WinsReportTheirAchievementThenTheNewTotal) {
    Start(true);
    const auto& ids = game->AchievementIds();
    struct Case {
        int32_t win, type;
        std::vector<std::string> reports;
    } cases[] = {
        {0, 0, {}},
        {30, 1, {"progress:" + ids[0] + ":100", Score(1230)}},
        {30, 2, {"progress:" + ids[1] + ":100", Score(1230)}},
        {30, 3, {"progress:" + ids[2] + ":100", Score(1230)}},
        {30, 4, {"progress:" + ids[3] + ":100", Score(1230)}},
        {30, 5, {"progress:" + ids[4] + ":100", Score(1230)}},
        {30, 6, {Score(1230)}},
        {30, 7, {Score(1230)}},
        {2, 7, {Score(1202)}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE("win " + std::to_string(c.win) + " type " + std::to_string(c.type));
        Settle(c.win, c.type, 1200);
        EXPECT_EQ(services.calls, c.reports);
        EXPECT_EQ(prefs.GetLong("WinAll", 0), 1200 + c.win);
    }
    // The table takes its ids from the game itself, so these two lines tie the ends of the list to
    // the named constants.
    EXPECT_EQ(ids[0], GPGSIds::achievement_three_triple_diamonds);
    EXPECT_EQ(ids[4], GPGSIds::achievement_three_single_bar);
}

// The total is stored even when signed out, 1200 + 30 = 1230. No queue of missed reports exists:
// the next win while signed in sends the full total, 1235, but not the achievement of the earlier
// type 1 win.
TEST_F(GameServicesHooks, SignedOutWinsAreNeitherReportedNorKept) {
    Start(false);
    Settle(30, 1, 1200);
    EXPECT_TRUE(services.calls.empty());
    EXPECT_EQ(prefs.GetLong("WinAll", 0), 1230);
    services.signedIn = true;  // the next win brings the leaderboard up to date
    Settle(5, 6, 1230);
    EXPECT_EQ(services.calls, (std::vector<std::string>{Score(1235)}));
}

TEST_F(GameServicesHooks, ButtonsOpenTheirScreenSigningInFirstWhenNeeded) {
    struct Handler {
        const char* name;
        // A std::function taking GameFace& can hold a pointer to a member function, so both
        // handlers fit in one table.
        std::function<void(velmora::GameFace&)> press;
        std::string screen;
    } handlers[] = {{"leaderboard", &velmora::GameFace::OnLeaderBoard, "leaderboard:" + kBoard},
                    {"achievements", &velmora::GameFace::OnAchievement, "achievements"}};
    Start(false);
    for (auto& h : handlers) {
        SCOPED_TRACE(h.name);
        for (SignInStatus answer : {SignInStatus::Success, SignInStatus::Canceled,
                                    SignInStatus::Failed, SignInStatus::NotAuthenticated}) {
            SCOPED_TRACE(Name(answer));
            // Reset for each answer, because the Success round leaves the fake signed in.
            services.signedIn = false;
            services.calls.clear();
            Step();  // one press a frame: a clip is not stacked on itself within a frame
            audio.played.clear();
            h.press(*game);
            EXPECT_EQ(audio.played, (std::vector<std::string>{"shot:Sounds/button"}));
            EXPECT_EQ(services.calls, (std::vector<std::string>{"signin:prompt"}));
            // The answer comes on a later frame than the press, so the handler must remember which
            // screen to open.
            Step();
            services.Answer(answer);
            auto expected = std::vector<std::string>{"signin:prompt"};
            if (answer == SignInStatus::Success) expected.push_back(h.screen);
            EXPECT_EQ(services.calls, expected);
        }
        // Already signed in, the press opens the screen at once: no prompt is logged and no
        // callback is left waiting.
        services.signedIn = true;
        services.calls.clear();
        h.press(*game);
        EXPECT_EQ(services.calls, (std::vector<std::string>{h.screen}));
        EXPECT_TRUE(services.waiting.empty());
    }
}

// A player who won before signing in: the sign-in, silent at start or from a button, brings the
// leaderboard and the achievements up to what the stored wins show.
TEST_F(GameServicesHooks, ASignInReportsTheStoredTotalAndEveryAchievementTheHistoryShows) {
    using velmora::SpinRecord;
    // The prompt flag tells which sign-in gets the row's answer: the silent one from start-up or
    // the one sent by the achievements button.
    struct Case {
        const char* name;
        bool prompt;
        SignInStatus answer;
        bool reports;
    } cases[] = {
        {"silent sign-in at start", false, SignInStatus::Success, true},
        {"the achievements button", true, SignInStatus::Success, true},
        {"a failed prompt", true, SignInStatus::Failed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.SetLong("WinAll", 1416);
        // Kept from an earlier run: the triple diamonds (and bits no win type has).
        prefs.SetInt(velmora::GameFace::kWinTypesKey, 1 | 0x40);
        // Stops on the strips: three triple bars, three sevens, a lone cherry, a loss.
        std::vector<SpinRecord> history = {{{}, 1, {8, 4, 8}, 40},
                                           {{}, 2, {10, 8, 4}, 160},
                                           {{}, 1, {2, 1, 1}, 2},
                                           {{}, 3, {1, 1, 1}, 0}};
        // The store is filled before StartGame, so the game finds total, win types and history as
        // an earlier run would have left them.
        prefs.SetString(velmora::SpinHistory::KEY, velmora::SpinHistory::Format(history));
        services = FakeGameServices{};
        platform.gameServices = &services;
        StartGame(true);
        ASSERT_EQ(services.calls, std::vector<std::string>{"signin:silent"});
        const auto& achievements = game->AchievementIds();
        std::vector<std::string> want = {"signin:silent"};
        if (c.prompt) {
            // The button prompts only while signed out, so the silent sign-in has to end without
            // success first.
            services.Answer(SignInStatus::Canceled);  // the silent one found no account
            services.calls.clear();
            Step();
            game->OnAchievement();
            Step();
            want = {"signin:prompt"};
        }
        services.Answer(c.answer);
        if (c.reports) {
            // Indices 0, 1 and 2 stand for win types 1 to 3: type 1 from the kept bits, sevens and
            // triple bars from the history. Achievements go out in type order whatever the order
            // of the history, and the total follows them.
            for (int t : {0, 1, 2})
                want.push_back("progress:" + achievements[t] + ":100");
            want.push_back(Score(1416));
            // A win type t sets bit t - 1, so types 1 to 3 give 0b111. The cherry and the loss add
            // no bit, and the foreign 0x40 is gone.
            EXPECT_EQ(prefs.GetInt(velmora::GameFace::kWinTypesKey, 0), 0b111)
                << "kept from now on";
        }
        // The screen the player asked for opens last, after the reports.
        if (c.prompt && c.answer == SignInStatus::Success) want.push_back("achievements");
        EXPECT_EQ(services.calls, want);
        // The game and its canvas are removed so that the next row can start over with the same
        // fixture.
        game->node()->Destroy();
        canvas->Destroy();
        Step();
    }
}

// Type 4 sets bit 3, the value 8, although nobody is signed in. Type 6 leaves the stored bits
// unchanged, so the second win does not show in the key.
TEST_F(GameServicesHooks, AWinKeepsItsTypeForALaterSignIn) {
    Start(false);
    Settle(30, 4, 0);
    Settle(30, 6, 30);
    EXPECT_EQ(prefs.GetInt(velmora::GameFace::kWinTypesKey, 0), 1 << 3) << "cherries earn nothing";
}

// A canceled or failed silent sign-in leaves the "Authenticated" key absent, not set to a false
// value.
TEST_F(GameServicesHooks, SilentSignInAtStartStoresOnlyASuccess) {
    for (SignInStatus answer : {SignInStatus::Success, SignInStatus::Canceled, SignInStatus::Failed,
                                SignInStatus::NotAuthenticated}) {
        SCOPED_TRACE(Name(answer));
        // Store and service are declared before the loop, so they are destroyed after it and
        // outlive the game on its node, which holds pointers to both.
        RecordingStore store;
        FakeGameServices fake;
        engine::FrameLoop l;
        auto* node = l.AddRoot(engine::ViewNode::Make("Game"));
        node->Attach(velmora::MakeGame(velmora::GamePlatform{&store, &fake}));
        l.Step(1 / 60.f);
        EXPECT_EQ(fake.calls, (std::vector<std::string>{"signin:silent"}));
        EXPECT_FALSE(store.Read("Authenticated"));  // start-up does not wait for it
        l.Step(1 / 60.f);
        fake.Answer(answer);
        if (answer == SignInStatus::Success)
            EXPECT_EQ(store.Read("Authenticated"), "True");
        else
            EXPECT_FALSE(store.Read("Authenticated"));
        // No prompt follows a refusal, and a success has nothing to report because this store
        // holds no wins.
        EXPECT_EQ(fake.calls, (std::vector<std::string>{"signin:silent"}));
    }
}

// The desktop's own service: the prompt's answer and the screen come on later frames.
class LocalServicesHooks : public GameFixture {
  protected:
    std::filesystem::path dir;
    // Owned by the fixture; the platform keeps a plain pointer to it.
    std::unique_ptr<velmora::LocalGameServices> local;

    void SetUp() override {
        // A writable array, not a string literal, because mkdtemp replaces the six X characters in
        // place.
        char pattern[] = "/tmp/velmora-hooks-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        velmora::LocalGameServices::Options options;
        // The prompt is answered by this option, so the test needs no tap on it.
        options.signinAnswer = "accept";
        local = std::make_unique<velmora::LocalGameServices>(
            dir.string(), loop.Overlay(), engine::Vec2{640, 1136},
            std::vector<velmora::LocalGameServices::Achievement>{
                {GPGSIds::achievement_three_triple_diamonds, "Three Triple Diamonds"}},
            velmora::LocalGameServices::Leaderboard{kBoard, "Total Wins"}, options);
        platform.gameServices = local.get();
    }
    ~LocalServicesHooks() override {
        // The service goes before its directory is removed, and while the loop of the base class,
        // whose overlay it was given, still exists. The error_code overload keeps a failed removal
        // from throwing out of a destructor.
        local.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

TEST_F(LocalServicesHooks, AcceptedPromptOpensTheLeaderboardOnALaterFrame) {
    StartGame(true);
    Step(2);  // the silent sign-in finds no player yet
    ASSERT_FALSE(local->IsAuthenticated());
    game->OnLeaderBoard();
    EXPECT_EQ(local->OpenScreen(), nullptr);
    // Counts the frames until the screen opens and gives up after 10. At least one frame must
    // pass, and the assertion below catches the case where it never opens.
    int frames = StepUntil([&] { return local->OpenScreen() != nullptr; }, 10);
    EXPECT_GE(frames, 1);
    ASSERT_NE(local->OpenScreen(), nullptr);
    EXPECT_EQ(local->OpenScreen()->Name(), "Leaderboard");
    EXPECT_TRUE(local->IsAuthenticated());
    EXPECT_TRUE(local->Profile().signedIn);
    EXPECT_FALSE(prefs.Read("Authenticated"));  // only the silent sign-in writes it
}
