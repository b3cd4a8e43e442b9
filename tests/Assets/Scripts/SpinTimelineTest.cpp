// A spin played frame by frame: when the reels start, learn their stops and come to rest, and
// when the spin ends.
#include <cmath>

#include "Assets/Scripts/Effect.h"
#include "Assets/Scripts/Item.h"
#include "Assets/Scripts/Number.h"
#include "Assets/Scripts/Reel.h"
#include "GameFixture.h"
#include "platform/engine/ButtonView.h"
#include "platform/engine/Rumble.h"
#include "platform/engine/TextView.h"

using namespace testing_game;

namespace {

// Frames a wait of n reel steps takes at 60 frames per second.
long StepsToFrames(int n) {
    // A wait ends in the first frame at or past its time, hence the rounding up: 10 steps are 0.3
    // s or 18 frames, 19 steps are 34.2 and so 35. Taking off 1e-6 keeps a floating-point excess
    // on an exact 18 from turning it into 19.
    return long(std::ceil(n * 0.03 * 60 - 1e-6));
}

// Records on a frame counter when each reel gets its stop command, when it stops and when it first
// spins. Only Run advances the counter, so a test that compares frames must step through Run; Step
// and StepUntil on their own leave it unchanged.
struct Spin : GameFixture {
    struct Broke {
        long frame;
        int gap;
    };
    // One list per reel, each entry holding the frame and the gap the reel reported. Entries pile
    // up over several spins, so tests that loop over cases clear it to read entry 0.
    std::array<std::vector<Broke>, 3> broke;
    // -1 means not yet. stopped is overwritten at each stop, while started keeps the first frame a
    // reel was seen spinning.
    std::array<long, 3> stopped{-1, -1, -1}, started{-1, -1, -1};
    long frame = 0;

    void SetUp() override {
        StartGame(true);
        for (int i = 0; i < 3; ++i) {
            velmora::Reel* r = game->ReelViews()[i];
            // The hooks replace whatever the reel had, so each notes the frame and then passes the
            // event to the game, which would otherwise not hear that the reel broke or stopped.
            r->onBroke = [this, i](int gap, int index) {
                broke[i].push_back({frame, gap});
                game->OnReelBroke(gap, index);
            };
            r->onStopped = [this, i](int index) {
                stopped[i] = frame;
                game->OnReelStopped(index);
            };
        }
    }
    // Starts a spin with the given draws queued: the streak draw, three (r, stop) pairs, the
    // reel-loop clip, the first stop delay, then the two later delays (and a suspense draw).
    void StartWith(std::initializer_list<int> draws) {
        random.next.assign(draws.begin(), draws.end());
        game->StartSpin();
    }
    // Stops from positions 2..28 for all three reels.
    void StartStops(int a, int b, int c, int firstSteps, int a1, int a2,
                    std::vector<int> more = {}) {
        // Queued in the order the spin draws them: 999 for the streak, then 99 and a stop for each
        // reel, 0 for the loop clip, and the delays. A suspense draw goes last, in more. The order
        // must match the game's, since a draw too few or too many shifts the values after it.
        std::deque<int> d = {999, 99, a, 99, b, 99, c, 0, firstSteps, a1, a2};
        d.insert(d.end(), more.begin(), more.end());
        random.next = d;
        game->StartSpin();
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            ++frame;
            Step();
            for (int r = 0; r < 3; ++r)
                if (started[r] < 0 && game->ReelViews()[r]->isSpinning) started[r] = frame;
        }
    }
    int Shots(const std::string& clip) const {
        return int(std::count(audio.played.begin(), audio.played.end(), "shot:Sounds/" + clip));
    }
};

// Strip positions: sevens, single bars, mixed bars and blanks.
constexpr int kSeven0 = 10, kSeven1 = 8, kSeven2 = 4;
// The digit is the reel, as the strips differ: position 10 is a seven on reel 0, a cherry on reel
// 1 and a single bar on reel 2.
constexpr int kSingle0 = 6, kSingle1 = 2, kSingle2 = 10;
constexpr int kTriple1 = 4, kDouble2 = 14;
constexpr int kBlank = 3;

}  // namespace

TEST_F(Spin, ReelsStartAtZeroPointTwoAndPointFourSeconds) {
    // The first stop is 19 steps or 35 frames away, so no reel is told to stop within the 30
    // frames run here.
    StartStops(kBlank, kBlank, kBlank, 19, 4, 4);
    Run(30);
    // 0.2 s and 0.4 s are 12 and 24 frames; the first reel already spins after the first step.
    EXPECT_EQ(started, (std::array<long, 3>{1, 12, 24}));
    EXPECT_EQ(Shots("button"), 1);
    EXPECT_EQ(audio.played[1].rfind("play:Sounds/reel_0", 0), 0u);
}

TEST_F(Spin, StopCommandsFollowEachOtherByTheGapPlusTwoToFourSteps) {
    for (int first : {10, 15, 19})
        for (int a : {2, 3, 4}) {
            SCOPED_TRACE(testing::Message() << "first " << first << " a " << a);
            broke = {};
            StartStops(kBlank, kBlank, kBlank, first, a, a);
            long t0 = frame;
            Run(400);
            ASSERT_EQ(broke[0].size(), 1u);
            ASSERT_EQ(broke[1].size(), 1u);
            ASSERT_EQ(broke[2].size(), 1u);
            EXPECT_EQ(broke[0][0].frame - t0, StepsToFrames(first));
            // Each later command waits for the previous reel's gap plus the drawn delay. With a
            // gap of 1 and a delay of 2 that is 3 steps, 5.4 frames, so 6.
            EXPECT_EQ(broke[1][0].frame - broke[0][0].frame, StepsToFrames(broke[0][0].gap + a));
            EXPECT_EQ(broke[2][0].frame - broke[1][0].frame, StepsToFrames(broke[1][0].gap + a));
            EXPECT_FALSE(game->IsSpinning());
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(game->ReelViews()[i]->items[1]->Index(), kBlank);
        }
}

TEST_F(Spin, SuspensePairsHoldTheThirdReelTwentyTwoToThirtyOneSteps) {
    struct Case {
        int stop0, stop1;
        int suspenseDraw;  // -1: the pair never waits
    } cases[] = {{kSeven0, kSeven1, 20}, {kSeven0, kSeven1, 29}, {kSeven0, kSingle1, -1}};
    for (auto c : cases) {
        broke = {};
        std::vector<int> more;
        if (c.suspenseDraw >= 0) more.push_back(c.suspenseDraw);
        StartStops(c.stop0, c.stop1, kBlank, 12, 3, 2, more);
        Run(400);
        ASSERT_EQ(broke[2].size(), 1u);
        // The suspense draw counts with 2 added, so 20 holds the reel 22 steps and 29 holds it 31.
        // A seven followed by a single bar is no such pair and waits just the queued 2.
        int a = c.suspenseDraw >= 0 ? c.suspenseDraw + 2 : 2;
        EXPECT_EQ(broke[2][0].frame - broke[1][0].frame, StepsToFrames(broke[1][0].gap + a));
        EXPECT_TRUE(random.next.empty())
            << "the pair drew " << (c.suspenseDraw >= 0 ? "no" : "a") << " suspense delay";
        random.next.clear();
    }
}

TEST_F(Spin, LosingSpinEndsInTheFrameTheLastReelStops) {
    StartStops(kBlank, kBlank, kBlank, 10, 2, 2);
    long endFrame = -1;
    for (int i = 0; i < 400 && endFrame < 0; ++i) {
        // One frame at a time, so that endFrame is the exact frame in which the spin ended; 400
        // frames bound the loop if it never does.
        Run(1);
        if (!game->IsSpinning()) endFrame = frame;
    }
    EXPECT_EQ(endFrame, stopped[2]);
    EXPECT_EQ(Shots("stop"), 3);
    EXPECT_EQ(Shots("win"), 0);
    EXPECT_EQ(audio.played.back(), "stop");  // the reel loop ends with the spin
    game->OnBetOne();
    EXPECT_EQ(game->Bet(), 2);
}

TEST_F(Spin, WinningSpinHoldsTheControlsUntilTheCountUpEnds) {
    StartStops(kSingle0, kSingle1, kSingle2, 10, 2, 2);
    int stopFrames = StepUntil([&] {
        return game->ReelViews()[2]->stop_at < 0 && !game->ReelViews()[2]->isSpinning &&
               game->ReelStatus()[2] == 0;
    });
    ASSERT_GT(stopFrames, 0);
    EXPECT_EQ(game->Win(), 10);
    EXPECT_EQ(Shots("win"), 1);
    EXPECT_TRUE(game->IsSpinning());
    int shotsBefore = Shots("button");
    game->OnBetOne();
    game->OnMaxBet();
    game->StartSpin();
    EXPECT_EQ(game->Bet(), 1);
    EXPECT_EQ(Shots("button"), shotsBefore);  // refused without a sound

    // 10 credits count up in ten steps, one every sixth frame.
    int frames = StepUntil([&] { return !game->IsSpinning(); });
    // Ten steps at six frames apart span 54 frames from first to last, so the end falls between 55
    // and 60 depending on when the first step comes.
    EXPECT_GE(frames, 55);
    EXPECT_LE(frames, 60);
    EXPECT_EQ(game->CreditNumber()->_current, 309);
    EXPECT_EQ(Shots("credit"), 10);
    for (auto* r : game->ReelViews())
        EXPECT_TRUE(r->items[1]->isStopRequested);
}

TEST_F(Spin, MaxBetBetsWhatIsLeftAndNothingWithoutCredits) {
    velmora::SetMachine(*game, {.credit = 2});
    game->OnMaxBet();
    EXPECT_EQ(game->Bet(), 2);
    EXPECT_TRUE(game->IsSpinning());
    EXPECT_EQ(game->Credit(), 0);
    EXPECT_EQ(game->BetNumber()->text, "2");

    // The spin above has not been stepped to its end, so the flag is cleared by hand; left set, it
    // could be the reason for the refusal instead of the empty credit.
    velmora::SetMachine(*game, {.credit = 0, .isSpinning = false});
    audio.played.clear();
    game->OnMaxBet();
    EXPECT_FALSE(game->IsSpinning());
    EXPECT_TRUE(audio.played.empty());
}

TEST_F(Spin, CoversGlowFromTenTimesTheBet) {
    struct Case {
        std::deque<int> draws;
        int win;
        bool glow;
    } cases[] = {
        {{999, 99, kSingle0, 99, kSingle1, 99, kSingle2, 0, 10, 2, 2},
         10,
         true},                                                     // three single bars
        {{999, 0, 0, 99, 10, 99, kSeven2, 0, 10, 2, 2}, 6, false},  // diamond, cherry, seven
    };
    for (auto& c : cases) {
        random.next = c.draws;
        game->StartSpin();
        // Checked in the frame the last reel rests, before the spin is over. At a bet of 1 a win
        // of 10 reaches ten times the bet and 6 does not.
        StepUntil([&] { return game->ReelStatus() == std::array<int32_t, 3>{0, 0, 0}; });
        EXPECT_EQ(game->Win(), c.win);
        for (auto* cover : game->ReelCovers())
            EXPECT_EQ(cover->isRunningEffect, c.glow);
        StepUntil([&] { return !game->IsSpinning(); });
        Step(200);
    }
}

TEST_F(Spin, CelebrationOnlyForTheTopFiveWinTypes) {
    // The first row has one draw more than the others: sevens on the first two reels make the
    // third wait, and the 20 feeds that suspense delay.
    struct Case {
        std::deque<int> draws;
        int type;
        bool celebrates;
    } cases[] = {
        {{999, 99, kSeven0, 99, kSeven1, 99, kSeven2, 0, 10, 2, 2, 20}, 2, true},
        {{999, 99, kSingle0, 99, kTriple1, 99, kDouble2, 0, 10, 2, 2}, 7, false},
        {{999, 99, kBlank, 99, 10, 99, kBlank, 0, 10, 2, 2}, 6, false},  // one cherry
    };
    for (auto& c : cases) {
        size_t before = canvas->ChildCount();
        random.next = c.draws;
        game->StartSpin();
        StepUntil([&] { return game->ReelStatus() == std::array<int32_t, 3>{0, 0, 0}; });
        EXPECT_EQ(game->WinType(), c.type);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(game->ReelViews()[i]->items[1]->isRunningEffect, game->ReelWin()[i] == 1)
                << i;
        EXPECT_EQ(canvas->ChildCount(), before + (c.celebrates ? 1 : 0));
        EXPECT_EQ(game->IsRunEffect(), c.celebrates);
        // 217 frames, one past the 216 that 3.6 s take.
        Step(int(3.6 * 60) + 1);  // the celebration lasts 3.6 s
        EXPECT_EQ(canvas->ChildCount(), before);
        EXPECT_FALSE(game->IsRunEffect());
        StepUntil([&] { return !game->IsSpinning(); });
    }
}

TEST_F(Spin, SoundOffNeverStartsTheReelLoop) {
    velmora::SetMachine(*game, {.isSound = false});
    StartStops(kBlank, kBlank, kBlank, 10, 2, 2);
    Run(300);
    EXPECT_TRUE(audio.played.empty());
    EXPECT_FALSE(game->IsSpinning());
}

TEST_F(Spin, ASeedReplaysTheSameSession) {
    // Builds a whole game with its own store, loop and generator, so that two runs with one seed
    // can be compared. The trace joins the stored Reel text and the credit after each of five
    // spins.
    auto session = [](uint64_t seed) {
        engine::Random r(seed);
        engine::Random::SetShared(&r);
        RecordingStore store;
        engine::FrameLoop loop;
        auto g = velmora::MakeGame(velmora::GamePlatform{&store});
        velmora::WireScene(*g, {.canvas = loop.AddRoot(engine::ViewNode::Make("_canvas"))});
        velmora::GameFace* game =
            loop.AddRoot(engine::ViewNode::Make("Game"))->Attach(std::move(g));
        loop.Step(1 / 60.f);
        std::string trace;
        for (int spin = 0; spin < 5; ++spin) {
            game->StartSpin();
            for (int f = 0; f < 900 && game->IsSpinning(); ++f)
                loop.Step(1 / 60.f);
            trace += *store.Read("Reel") + ";" + std::to_string(game->Credit()) + " ";
        }
        // r is a local of the lambda, so the shared pointer must be cleared before it goes out of
        // scope.
        engine::Random::SetShared(nullptr);
        return trace;
    };
    EXPECT_EQ(session(77), session(77));
    EXPECT_NE(session(77), session(78));
}

TEST_F(Spin, StartSpinRefusesSilentlyWhenItsGuardFails) {
    // Four rows have a credit below the bet; the last has plenty but is already spinning.
    struct Case {
        int64_t credit;
        int bet;
        bool spinning;
    } cases[] = {{0, 1, false}, {-4, 1, false}, {1, 2, false}, {2, 3, false}, {50, 1, true}};
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << "credit " << c.credit << " bet " << c.bet
                                        << (c.spinning ? " spinning" : ""));
        velmora::SetMachine(*game, {.credit = c.credit, .bet = c.bet, .isSpinning = c.spinning});
        int plays = game->PlayCount();
        // The lists of sounds and draws are emptied first, so finding them empty afterwards means
        // that the refusal made no sound and used up no random number.
        audio.played.clear();
        random.asked.clear();
        game->StartSpin();
        EXPECT_EQ(game->Credit(), c.credit);
        EXPECT_EQ(game->PlayCount(), plays);
        EXPECT_EQ(game->IsSpinning(), c.spinning);
        EXPECT_TRUE(audio.played.empty());
        EXPECT_TRUE(random.asked.empty());
    }
}

TEST_F(Spin, CreditEqualToTheBetSpinsDownToZeroShownAtOnce) {
    velmora::SetMachine(*game, {.credit = 3, .bet = 3, .win = 40});
    game->WinNumber()->text = "40";
    int plays = game->PlayCount();
    // Below ten times the bet: a streak of 9 without the one-in-a-thousand draw.
    random.next = {9, 99, kBlank, 99, kBlank, 99, kBlank, 0, 10, 2, 2};
    game->StartSpin();
    EXPECT_TRUE(game->IsSpinning());
    EXPECT_EQ(game->Credit(), 0);
    EXPECT_EQ(game->PlayCount(), plays + 1);
    EXPECT_EQ(game->Win(), 0);
    EXPECT_EQ(game->CreditNumber()->_current, 0);  // set, not counted down
    EXPECT_EQ(game->WinNumber()->text, "0");
    EXPECT_EQ(game->LuckyTimer(), 8);
}

// BET ONE cycles 1, 2, 3 and back, skipping the bets the credit cannot cover.
TEST_F(Spin, BetOneCyclesThroughTheBetsTheCreditCovers) {
    // Each list starts from a bet of 1. With 2 credits the bet goes to 2, skips 3 and returns to
    // 1; with 0 or 1 it stays at 1, yet the press still sounds.
    struct Case {
        int64_t credit;
        std::vector<int> bets;
    } cases[] = {{0, {1, 1}}, {1, {1, 1}}, {2, {2, 1, 2}}, {3, {2, 3, 1, 2}}, {500, {2, 3, 1}}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.credit);
        velmora::SetMachine(*game, {.credit = c.credit, .bet = 1});
        for (int expected : c.bets) {
            Step();  // one press a frame: a clip is not stacked on itself within a frame
            audio.played.clear();
            game->OnBetOne();
            EXPECT_EQ(game->Bet(), expected);
            EXPECT_EQ(game->BetNumber()->text, std::to_string(expected));
            EXPECT_EQ(audio.played, (std::vector<std::string>{"shot:Sounds/button"}));
        }
    }
    velmora::SetMachine(*game, {.credit = 1, .bet = 3});
    audio.played.clear();
    game->StartSpin();  // a bet above the credits
    EXPECT_FALSE(game->IsSpinning());
    EXPECT_TRUE(audio.played.empty());
}

// SPIN that cannot spin shows the way on: the bet comes down to the credit, or at no credit an
// alert leads to the free credits. Nothing is charged or counted.
TEST_F(Spin, SpinWithTooFewCreditsLowersTheBetOrLeadsToFreeCredits) {
    // With credit left, a bet that is too high drops to the credit and the press does not spin:
    // credit 1 and bet 3 give bet 1. At credit 0 the bet stays as it was and the alert comes up.
    struct Case {
        int64_t credit;
        int32_t bet;
        bool spins;
        int32_t betAfter;
        bool alert;
    } cases[] = {
        {0, 1, false, 1, true}, {0, 2, false, 2, true},  {0, 3, false, 3, true},
        {1, 1, true, 1, false}, {1, 2, false, 1, false}, {1, 3, false, 1, false},
        {2, 1, true, 1, false}, {2, 2, true, 2, false},  {2, 3, false, 2, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE("credit " + std::to_string(c.credit) + " bet " + std::to_string(c.bet));
        velmora::SetMachine(*game, {.credit = c.credit, .bet = c.bet, .isSpinning = false});
        int32_t plays = game->PlayCount();
        random.next.clear();  // a spin that plays draws from the seeded generator
        game->OnSpinButton();
        EXPECT_EQ(game->IsSpinning(), c.spins);
        EXPECT_EQ(game->Bet(), c.betAfter);
        if (c.betAfter != c.bet) {
            EXPECT_EQ(game->BetNumber()->text, std::to_string(c.betAfter));
        }
        EXPECT_EQ(game->PlayCount(), plays + (c.spins ? 1 : 0));
        EXPECT_EQ(game->Credit(), c.credit - (c.spins ? c.bet : 0));
        engine::ViewNode* alert = nullptr;
        // Destroyed nodes may still hang on the canvas, so those are passed over. The index is
        // tested before it is lowered, which lets an unsigned count run down to 0 without
        // wrapping.
        for (size_t i = canvas->ChildCount(); i-- > 0;)
            if (canvas->Child(i)->Name() == "Confirm" && !canvas->Child(i)->IsDestroyed())
                alert = canvas->Child(i);
        ASSERT_EQ(alert != nullptr, c.alert);
        if (alert) {
            engine::ViewNode* popup = alert->FindChild("Popup");
            EXPECT_EQ(popup->FindChild("Title")->GetComponent<engine::TextView>()->text,
                      "Out of Credits");
            popup->FindChild("Ok")->GetComponent<engine::ButtonView>()->Click();
            Step();
            EXPECT_TRUE(game->freeCreditsView().IsFreeView()) << "the alert opens the free credits";
            EXPECT_EQ(game->Credit(), 0);
            random.next = {99, 99};  // no prompt, no review request
            canvas->FindChild("FreeCredits")
                ->FindChild("Popup")
                ->FindChild("Close")
                ->GetComponent<engine::ButtonView>()
                ->Click();
            Step();
            random.next.clear();
            ASSERT_FALSE(game->freeCreditsView().IsFreeView());
        }
        if (c.spins) {
            // Played to its end so that no reel is still turning when the next case sets up the
            // machine.
            while (game->IsSpinning())
                Step();
        }
    }
}

TEST_F(Spin, PlaySoundMixesAtOnceOrPlaysTheLatestDelayedClip) {
    // Immediate clips show up as shot entries and mix; delayed ones show up as play entries, with
    // a single one pending. In the third row stop comes first although it was asked for second, as
    // win waits 0.5 s.
    struct Case {
        bool sound;
        float firstDelay, secondDelay;
        std::vector<std::string> played;
    } cases[] = {
        {true, 0, 0, {"shot:Sounds/win", "shot:Sounds/stop"}},
        {true, 0.5f, 0.5f, {"play:Sounds/stop"}},  // the later delayed call replaces the first
        {true, 0.5f, 0, {"shot:Sounds/stop", "play:Sounds/win"}},
        {false, 0, 0.5f, {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sound << " " << c.firstDelay << " " << c.secondDelay);
        velmora::SetMachine(*game, {.isSound = c.sound});
        audio.played.clear();
        game->PlaySound(game->winSound, c.firstDelay);
        game->PlaySound(game->stopSound, c.secondDelay);
        Step(60);
        EXPECT_EQ(audio.played, c.played);
    }
}

TEST_F(Spin, CelebrationShowsItsImageFromScaleZeroForThreePointSixSeconds) {
    struct Case {
        int type;
        const char* image;
    } cases[] = {{1, "Images/txt_super"},
                 {2, "Images/txt_triple"},
                 {3, "Images/txt_awesome"},
                 {4, "Images/txt_awesome"},
                 {5, "Images/txt_awesome"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.type);
        size_t before = canvas->ChildCount();
        // The image is on the canvas before the first step, so the routine runs up to its first
        // wait within this call.
        game->StartRoutine(game->RunEffect(c.type));
        ASSERT_EQ(canvas->ChildCount(), before + 1);
        engine::ViewNode* text = canvas->Child(before);
        auto* image = text->GetComponent<engine::ImageView>();
        ASSERT_NE(image, nullptr);
        ASSERT_NE(image->sprite, nullptr);
        EXPECT_EQ(image->sprite->path, c.image);
        EXPECT_EQ(text->localScale.x, 0);
        EXPECT_TRUE(game->IsRunEffect());
        Step(80);  // the popup is over: full size until the shrink at 1.5 s
        EXPECT_NEAR(text->localScale.x, 1, 1e-3);
        Step(50);  // 2.17 s: shrunk over 0.5 s
        EXPECT_NEAR(text->localScale.x, 0, 1e-3);
        EXPECT_EQ(canvas->ChildCount(), before + 1);
        Step(80);  // 3.5 s
        EXPECT_EQ(canvas->ChildCount(), before + 1);
        EXPECT_TRUE(game->IsRunEffect());
        // Brings the total to 218 frames, 3.63 s and so just past the end; at 210 frames the node
        // was still there.
        Step(8);
        EXPECT_EQ(canvas->ChildCount(), before);
        EXPECT_FALSE(game->IsRunEffect());
    }
}

TEST_F(Spin, StoresNothingUntilTheLastReelRestsThenTheFiveKeysOnce) {
    prefs.writes.clear();
    prefs.commits = 0;
    StartStops(kSingle0, kSingle1, kSingle2, 10, 2, 2);
    const std::array<int32_t, 3> rest{0, 0, 0};
    int frames = StepUntil([&] {
        // Checked on the way as well as at the end: a write in a frame before the last reel rests
        // fails the test.
        if (game->ReelStatus() == rest) return true;
        EXPECT_TRUE(prefs.writes.empty()) << "the bet alone is not stored";
        return false;
    });
    ASSERT_GT(frames, 0);
    // A single-bars win also keeps its win type, for the achievement at a later sign-in.
    const std::vector<std::string> keys = {"Credit", "WinAll",    "Bet",     "PlayCount",
                                           "Reel",   "LastSpins", "WinTypes"};
    // Compared as a list, so the order of the writes and a key written twice count too.
    EXPECT_EQ(prefs.writes, keys);
    StepUntil([&] { return !game->IsSpinning(); });
    EXPECT_EQ(prefs.writes, keys);  // the count-up stores nothing more
    EXPECT_EQ(prefs.commits, 1);
    // The stored credit already holds the win, 300 less the bet of 1 plus 10, although the display
    // still had to count up to it.
    EXPECT_EQ(prefs.GetLong("Credit", 0), 309);
}

namespace {
struct RecordingRumble : engine::Rumble {
    std::vector<Pattern> played;
    void Play(Pattern p) override { played.push_back(p); }
};
}  // namespace

// The pad rumbles when the covers light, longer for the jackpot; not on a smaller win, and not
// with the sound switched off.
TEST_F(Spin, TheControllerRumblesWhenTheCoversLightUnlessTheSoundIsOff) {
    RecordingRumble rumble;
    engine::Rumble::SetCurrent(&rumble);
    using P = engine::Rumble::Pattern;
    // In the jackpot row an r and a stop of 0 put the triple diamond on each reel, and the last 20
    // feeds the suspense delay of the third.
    struct Case {
        const char* what;
        std::deque<int> draws;
        bool soundOff;
        std::vector<P> played;
    } cases[] = {
        {"three single bars, 10 x the bet",
         {999, 99, kSingle0, 99, kSingle1, 99, kSingle2, 0, 10, 2, 2},
         false,
         {P::Win}},
        {"diamond, cherry, seven", {999, 0, 0, 99, 10, 99, kSeven2, 0, 10, 2, 2}, false, {}},
        {"three triple diamonds", {999, 0, 0, 0, 0, 0, 0, 0, 10, 2, 2, 20}, false, {P::Jackpot}},
        {"three single bars, sound off",
         {999, 99, kSingle0, 99, kSingle1, 99, kSingle2, 0, 10, 2, 2},
         true,
         {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        rumble.played.clear();
        // OnSound switches the sound off here and nothing switches it on again, so this case must
        // stay last.
        if (c.soundOff) game->OnSound();
        random.next = c.draws;
        game->StartSpin();
        StepUntil([&] { return !game->IsSpinning(); });
        Step(300);
        EXPECT_EQ(rumble.played, c.played);
    }
    // The recorder is a local, so it is taken out before it goes.
    engine::Rumble::SetCurrent(nullptr);
}
