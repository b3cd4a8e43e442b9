#include "Assets/Scripts/Timer.h"

#include <gtest/gtest.h>

#include "platform/engine/DateTimeText.h"
#include "platform/engine/FrameLoop.h"

using engine::UtcTime;
using engine::ViewNode;
using velmora::Timer;
using namespace std::chrono_literals;

namespace {
UtcTime At(const char* text) {
    return *velmora::ParseUtc(text);
}
}  // namespace

// A countdown on a text node under a root, frames stepped by hand with the UTC clock beside them.
class TimerTest : public ::testing::Test {
  protected:
    engine::ManualUtcClock clock{At("2026-12-23T10:00:00.2500000Z")};
    engine::FrameLoop loop;
    ViewNode* node = nullptr;
    engine::TextView* text = nullptr;
    Timer* timer = nullptr;
    int calls = 0;

    void SetUp() override {
        engine::UtcClock::SetCurrent(&clock);
        auto root = ViewNode::Make("_canvas");
        node = root->AddChild(ViewNode::Make("HourlyTimer"));
        text = node->AddComponent<engine::TextView>();
        text->text = "before";
        timer = node->AddComponent<Timer>();
        loop.AddRoot(std::move(root));
    }
    void TearDown() override { engine::UtcClock::SetCurrent(nullptr); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock.Advance(1 / 60.0);
            loop.Step(1 / 60.f);
        }
    }
    void Set(UtcTime target) {
        timer->SetTimer(
            target, text, [this] { ++calls; }, "", "hh\\:mm\\:ss");
    }
};

TEST_F(TimerTest, FormatShowsHoursMinutesSecondsOfTheSpanCountingTowardsZero) {
    constexpr int64_t S = Timer::TICKS_PER_SECOND;
    struct Case {
        int64_t ticks;
        const char* format;
        const char* text;
    } cases[] = {
        {3600 * S - 1, "hh\\:mm\\:ss", "00:59:59"},  // just under an hour after collecting
        {24 * 3600 * S - 1, "hh\\:mm\\:ss", "23:59:59"},
        {(26 * 3600 + 5 * 60) * S, "hh\\:mm\\:ss", "02:05:00"},  // whole days are not shown
        {S - 1, "hh\\:mm\\:ss", "00:00:00"},
        {(9 * 60 + 59) * S + S / 2, "hh\\:mm\\:ss", "00:09:59"},
        {-(5 * 60) * S, "hh\\:mm\\:ss", "00:05:00"},  // no sign
        {(3 * 3600 + 7) * S, "mm\\:ss", "00:07"},
        {(3 * 3600 + 7) * S, "hh\\h", "03h"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Timer::FormatSpan(c.ticks, c.format), c.text);
    }
}

TEST_F(TimerTest, SetTimerWritesThePrefixedSpanOrEndsAtOnceWithoutTouchingTheText) {
    struct Case {
        const char* name;
        UtcTime target;
        int status, calls;
        const char* text;
    } cases[] = {
        {"future", clock.Now() + 90min, 1, 0, "left 01:30:00"},
        {"a tick ahead", clock.Now() + 100ns, 1, 0, "left 00:00:00"},
        {"now", clock.Now(), -1, 1, "before"},
        {"past", clock.Now() - 1h, -1, 1, "before"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls = 0;
        text->text = "before";
        timer->SetTimer(
            c.target, text, [this] { ++calls; }, "left ", "hh\\:mm\\:ss");
        EXPECT_EQ(timer->_status, c.status);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(text->text, c.text);
    }
}

TEST_F(TimerTest, TextIsRebuiltOnlyWhenTheWholeSecondMovesOn) {
    Set(clock.Now() + 1h);
    int changes = 0;
    std::string last = text->text;
    for (int i = 0; i < 600; ++i) {
        Frames(1);
        if (text->text != last) ++changes, last = text->text;
    }
    // Ten seconds of frames: one new text a second, never more.
    EXPECT_EQ(changes, 10);
    EXPECT_EQ(text->text, "00:59:50");
}

// The same text written again every frame looks the same; a mark put in its place shows whether
// a frame between two whole seconds wrote it.
TEST_F(TimerTest, NoFrameWritesTheTextBetweenTwoWholeSeconds) {
    Set(clock.Now() + 1h);  // at 10:00:00.25
    ASSERT_EQ(text->text, "01:00:00");
    text->text = "mark";
    Frames(40);  // 10:00:00.92
    EXPECT_EQ(text->text, "mark") << "written within the second";
    Frames(10);  // past 10:00:01
    EXPECT_EQ(text->text, "00:59:59");
    text->text = "mark";
    Frames(50);  // 10:00:01.75
    EXPECT_EQ(text->text, "mark") << "written within the second";
}

// A clock that lands exactly on the target (a whole second or not) ends the countdown on that
// frame: the text empties and the callback runs, with no "00:00:00" frame before.
TEST_F(TimerTest, AClockMovedExactlyOntoTheTargetEndsOnThatFrame) {
    struct Case {
        const char* what;
        UtcTime target;
    } cases[] = {
        {"within a second", At("2026-12-23T10:00:02.2500000Z")},
        {"on a whole second", At("2026-12-23T10:00:05.0000000Z")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clock.Set(At("2026-12-23T10:00:00.2500000Z"));
        calls = 0;
        Set(c.target);
        ASSERT_EQ(timer->_status, 1);
        clock.Set(c.target);
        loop.Step(1 / 60.f);
        EXPECT_EQ(text->text, "");
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(timer->_status, -1);
    }
}

TEST_F(TimerTest, ReachingZeroEmptiesTheTextAndRunsTheCallbackOnceWithinASecond) {
    Set(clock.Now() + 2s + 500ms);
    int frames = 0;
    while (calls == 0 && frames < 600)
        Frames(1), ++frames;
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(text->text, "");
    EXPECT_EQ(timer->_status, -1);
    // Target at 10:00:02.75; the frame past 10:00:03 sees it over.
    EXPECT_GE(frames, 2 * 60 + 30);
    EXPECT_LE(frames, 3 * 60 + 30);
    Frames(300);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimerTest, ResetRestartsASetTimerWithItsTextAndCallbackAndIgnoresAFreshOne) {
    timer->Reset(clock.Now() + 1h);
    EXPECT_EQ(timer->_status, 0);
    EXPECT_EQ(text->text, "before");
    Frames(120);
    EXPECT_EQ(text->text, "before");

    Set(clock.Now() - 1s);  // ended at once
    ASSERT_EQ(calls, 1);
    timer->Reset(clock.Now() + 1h);
    EXPECT_EQ(timer->_status, 1);
    EXPECT_EQ(text->text, "01:00:00");
    Frames(60);
    EXPECT_EQ(text->text, "00:59:59");
    timer->Reset(clock.Now() + 1s);
    Frames(150);  // seen over at the second whole second at the latest
    EXPECT_EQ(calls, 2);
}

TEST_F(TimerTest, ADestroyedTextStopsTheWritingButNotTheCountdown) {
    auto other = ViewNode::Make("text");
    auto* otherText = other->AddComponent<engine::TextView>();
    ViewNode* holder = loop.Roots()[0]->AddChild(std::move(other));
    timer->SetTimer(
        clock.Now() + 2s, otherText, [this] { ++calls; }, "", "hh\\:mm\\:ss");
    holder->Destroy();
    Frames(200);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(timer->_status, -1);
    timer->Reset(clock.Now() + 1s);  // the text is gone: not touched
    Frames(150);
    EXPECT_EQ(calls, 2);
}
