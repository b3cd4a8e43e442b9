/*
 * Drives a single reel frame by frame through a real frame loop and checks where its thirty cells
 * stand, how it speeds up, and that it rests on the requested position. A test first calls Init,
 * then SpinReel and StopReel with delays in seconds, and nothing moves until the loop steps. When
 * the stop delay runs out the reel reports through onBroke how many cells are left, and on coming
 * to rest it calls onStopped. The fixture records both, and SpinToRest counts the cells passed in
 * between so that the tests can compare them with the reported gap.
 */
#include "Assets/Scripts/Reel.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/Resources.h"
#include "platform/engine/ViewNode.h"

namespace velmora {
namespace {

using engine::ViewNode;

constexpr int kN = 30;
constexpr float kFrame = 1 / 60.f;

// Codes 0..6 repeating: blanks at 0, 7, 14, 21 and 28.
velmora::machine::Strip MakeStrip() {
    // Thirty is not a multiple of seven, so the pattern breaks at the seam: position 29 holds code
    // 1 and position 0 follows with code 0.
    velmora::machine::Strip s{};
    for (int p = 0; p < kN; ++p)
        s[p] = p % 7;
    return s;
}

// The remainder of a negative number is negative in C++, hence the second step: -1 gives -1, then
// 29, then 29. Any distance forward along the strip comes out as 0 to 29.
int Wrap(int p) {
    return ((p % kN) + kN) % kN;
}

class ReelTest : public ::testing::Test {
  protected:
    // Not zero, so a callback that passed a default index instead of the reel's own would be
    // noticed.
    static constexpr int kReel = 2;

    // The resource root is set before any test calls Init, because building the cells loads their
    // sprites. The reel is left without cells here, since each test chooses its own shift.
    void SetUp() override {
        engine::Resources::SetRoot(std::string(VELMORA_SOURCE_DIR) + "/resources");
        auto* root = loop.AddRoot(ViewNode::Make("root"));
        reelNode = root->AddChild(ViewNode::Make("Reel_2"));
        reel = reelNode->AddComponent<Reel>();
        reel->onBroke = [this](int gap, int index) { broke.push_back({gap, index}); };
        reel->onStopped = [this](int index) { stopped.push_back(index); };
    }

    void Init(int shift) { reel->InitReel(kReel, strip, shift); }
    // Slot 1 of items is the payline. The reel reorders items as it turns, so this slot holds a
    // different cell after each step forward.
    int Payline() const { return reel->items[1]->Index(); }
    float Height(int k) const { return reel->items[k]->node()->localPosition.y; }

    // Steps until the reel reports rest, checking on every frame that the strip moves forward by at
    // most one cell and that the cells stay the same. Returns the cells passed after the stop
    // command fired; `speeds` gets the speed after each frame.
    int SpinToRest(float dt = kFrame, int maxFrames = 2000) {
        // Comparing the data pointer at the end shows that the vector was not reallocated during
        // the spin. The cells are compared as a set because their order changes with every cell
        // passed.
        const auto* storage = reel->items.data();
        std::set<Item*> cells(reel->items.begin(), reel->items.end());
        int passedAfterBreak = 0;
        // Running out of frames ends the loop without a failure, so callers must check for rest
        // themselves. If a stop was already recorded, no frame is stepped at all.
        for (int f = 0; f < maxFrames && stopped.empty(); ++f) {
            int before = Payline();
            // Read before the step, because a frame moves the reel first and fires the stop
            // command afterwards. The move made in the firing frame is therefore not part of the
            // reported gap and must not be counted.
            bool afterBreak = !broke.empty();
            loop.Step(dt);
            // From 29 to 0 this is Wrap(-29) = 1, a normal step. A step backward would give 29 and
            // fail the check below, while the short rise at the start stays within one cell and
            // gives 0.
            int advance = Wrap(Payline() - before);
            EXPECT_LE(advance, 1) << "frame " << f;
            if (afterBreak) passedAfterBreak += advance;
            speeds.push_back(reel->speed);
        }
        EXPECT_EQ(reel->items.data(), storage);
        EXPECT_EQ(std::set<Item*>(reel->items.begin(), reel->items.end()), cells);
        EXPECT_EQ(reelNode->ChildCount(), size_t(kN));
        return passedAfterBreak;
    }

    // At rest slot k shows position shift - 1 + k at height (k - 1) * 90. With shift 0, slot 0
    // holds position 29 at -90, slot 1 holds position 0 at height 0, and slot 29 holds position 28
    // at 2520.
    void ExpectAtRest(int shift) const {
        ASSERT_EQ(reel->items.size(), size_t(kN));
        EXPECT_FALSE(reel->isSpinning);
        // -1 means that no fired stop command is waiting to be carried out.
        EXPECT_EQ(reel->stop_at, -1);
        for (int k = 0; k < kN; ++k) {
            EXPECT_EQ(reel->items[k]->Index(), Wrap(shift - 1 + k)) << "cell " << k;
            EXPECT_EQ(reel->items[k]->node()->localPosition, (engine::Vec3{0, (k - 1) * 90.f, 0}))
                << "cell " << k;
        }
    }

    velmora::machine::Strip strip = MakeStrip();
    engine::FrameLoop loop;
    ViewNode* reelNode = nullptr;
    Reel* reel = nullptr;
    std::vector<std::pair<int, int>> broke;  // (gap, reel)
    std::vector<int> stopped;
    // SpinToRest appends to this and does not clear it, so a second call would add to the first
    // call's values.
    std::vector<float> speeds;
};

// --- building ---

class ReelInitTest : public ReelTest, public ::testing::WithParamInterface<int> {};

TEST_P(ReelInitTest, BuildsThirtyNamedCellsAroundThePayline) {
    const int shift = GetParam();
    Init(shift);

    ASSERT_EQ(reel->items.size(), size_t(kN));
    ASSERT_EQ(reelNode->ChildCount(), size_t(kN));
    ExpectAtRest(shift);
    for (int k = 0; k < kN; ++k) {
        Item* item = reel->items[k];
        // A cell is named after its strip position and not its slot: with shift 17, slot 0 is
        // Reel_2_16.
        int p = Wrap(shift - 1 + k);
        ViewNode* cell = item->node();
        EXPECT_EQ(cell->Parent(), reelNode);
        EXPECT_EQ(cell->Name(), "Reel_2_" + std::to_string(p));
        EXPECT_EQ(item->Type(), strip[p]);
        auto* image = cell->GetComponent<engine::ImageView>();
        // A blank has no ImageView at all, so the sprite and size checks apply to the other codes
        // only.
        if (strip[p] == 0) {
            EXPECT_EQ(image, nullptr) << cell->Name();
            continue;
        }
        ASSERT_NE(image, nullptr) << cell->Name();
        ASSERT_NE(image->sprite, nullptr) << cell->Name();
        EXPECT_EQ(image->sprite->path, "Images/item_" + std::to_string(strip[p]));
        EXPECT_EQ(cell->size,
                  (engine::Vec2{float(image->sprite->width), float(image->sprite->height)}));
    }
}

// Shifts 0 and 29 put the strip's seam right beside the payline, below it and above it; 1 and 17
// keep it further away.
INSTANTIATE_TEST_SUITE_P(Shifts, ReelInitTest, ::testing::Values(0, 1, 17, 29),
                         [](const auto& info) { return "Shift" + std::to_string(info.param); });

// The expected values are written out here, so a mistake in Wrap, which the other checks rely on,
// could not hide a wrong layout.
TEST_F(ReelTest, ShiftZeroPutsPositionTwentyNineBelowAndOneAbove) {
    Init(0);
    EXPECT_EQ(reel->items[0]->Index(), 29);
    EXPECT_EQ(reel->items[0]->node()->Name(), "Reel_2_29");
    EXPECT_EQ(Height(0), -90);
    EXPECT_EQ(reel->items[1]->Index(), 0);
    EXPECT_EQ(Height(1), 0);
    EXPECT_EQ(reel->items[2]->Index(), 1);
    EXPECT_EQ(Height(2), 90);
}

// --- spinning and stopping ---

struct SpinCase {
    int shift;
    int target;
    float stopDelay;
};

class ReelSpinTest : public ReelTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(ReelSpinTest, ComesToRestExactlyOnTheRequestedPosition) {
    const auto [shift, target, stopDelay] = GetParam();
    Init(shift);
    reel->SpinReel(0);
    reel->StopReel(stopDelay, target);

    int passed = SpinToRest();

    ASSERT_EQ(broke.size(), 1u);
    EXPECT_EQ(broke[0].second, kReel);
    // The cells counted after the command must equal the gap reported when it fired, so the reel
    // takes no extra turn.
    EXPECT_EQ(passed, broke[0].first);
    EXPECT_EQ(stopped, std::vector<int>{kReel});
    ExpectAtRest(target);
    // One more frame shows that rest is reported once and that the cells stay put afterwards.
    loop.Step(kFrame);
    EXPECT_EQ(stopped.size(), 1u);
    ExpectAtRest(target);
}

// The case from 25 to 3 crosses the strip's seam. In the case from 10 to 10 the reel has a full
// second to leave its position, so it has to come round to it again.
INSTANTIATE_TEST_SUITE_P(Targets, ReelSpinTest,
                         ::testing::Values(SpinCase{0, 0, 0.30f}, SpinCase{5, 12, 0.45f},
                                           SpinCase{25, 3, 0.57f}, SpinCase{29, 28, 0.3f},
                                           SpinCase{10, 10, 1.0f}, SpinCase{14, 2, 0.9f}),
                         [](const auto& info) {
                             return "From" + std::to_string(info.param.shift) + "To" +
                                    std::to_string(info.param.target);
                         });

struct GapCase {
    int shift;
    int target;
    // Cells forward from shift to target, wrapped at the seam: 25 to 3 is 8, while 3 to 25 is 22.
    int gap;
};
// Test names must be unique within an instantiation, so two cases there may not share both shift
// and target, even with different gaps.
std::string GapName(const ::testing::TestParamInfo<GapCase>& info) {
    return "From" + std::to_string(info.param.shift) + "To" + std::to_string(info.param.target);
}

class ReelGapTest : public ReelTest, public ::testing::WithParamInterface<GapCase> {};

// SpinReel is not called, so the reel stands still and the gap is exactly the distance from shift
// to target.
TEST_P(ReelGapTest, StopCommandReportsCellsLeftToTravel) {
    const auto [shift, target, gap] = GetParam();
    Init(shift);
    reel->StopReel(0.5f, target);

    // Half a second is 30 frames of 1/60 s. After 29 of them the command must still be waiting,
    // with stop_at untouched, and the next one fires it.
    for (int f = 0; f < 29; ++f)
        loop.Step(kFrame);
    EXPECT_TRUE(broke.empty());
    EXPECT_EQ(reel->stop_at, -1);

    loop.Step(kFrame);
    EXPECT_EQ(broke, (std::vector<std::pair<int, int>>{{gap, kReel}}));
    EXPECT_EQ(reel->stop_at, target);
}

INSTANTIATE_TEST_SUITE_P(Gaps, ReelGapTest,
                         ::testing::Values(GapCase{5, 12, 7}, GapCase{25, 3, 8}, GapCase{3, 25, 22},
                                           GapCase{0, 29, 29}, GapCase{10, 10, 0}),
                         GapName);

// The first frame both starts the spin and fires the command. Even with nothing left to travel,
// rest is reported one frame later.
TEST_F(ReelTest, StopCommandWithGapZeroRestsOnTheNextFrame) {
    Init(6);
    reel->SpinReel(0);
    reel->StopReel(0, 6);

    loop.Step(kFrame);
    EXPECT_EQ(broke, (std::vector<std::pair<int, int>>{{0, kReel}}));
    EXPECT_TRUE(stopped.empty());
    loop.Step(kFrame);
    EXPECT_EQ(stopped, std::vector<int>{kReel});
    ExpectAtRest(6);
}

TEST_F(ReelTest, StopCommandWithGapZeroAtFullSpeedRestsOnTheNextFrame) {
    // With one-second frames a reel at full speed moves exactly one cell a frame.
    Init(6);
    reel->SpinReel(0);
    for (int f = 0; f < 10; ++f)
        loop.Step(1);
    ASSERT_EQ(reel->speed, 3000);
    // The coming frame moves the reel one cell before the command fires, so aiming one cell ahead
    // makes the reported gap 0.
    reel->StopReel(0, Wrap(Payline() + 1));

    loop.Step(1);
    ASSERT_EQ(broke.size(), 1u);
    EXPECT_EQ(broke[0].first, 0);
    EXPECT_TRUE(stopped.empty());
    // Taken after the command has fired: the resting frame must not carry the reel another cell.
    int expected = Payline();
    loop.Step(1);
    EXPECT_EQ(stopped, std::vector<int>{kReel});
    ExpectAtRest(expected);
}

TEST_F(ReelTest, SpinReelClearsAFiredStopCommandAtOnce) {
    Init(4);
    reel->StopReel(0, 9);
    loop.Step(kFrame);
    ASSERT_EQ(reel->stop_at, 9);

    // The call itself clears stop_at, although the start is half a second away. Clearing it at the
    // delayed start instead would lose a stop command that fires during the wait, the case
    // ReelEarlyStopTest covers.
    reel->SpinReel(0.5f);
    EXPECT_EQ(reel->stop_at, -1);
}

// The reel starts at 0.4 s; its stop command fires at 0.1 s, while it still waits.
class ReelEarlyStopTest : public ReelTest, public ::testing::WithParamInterface<GapCase> {};

TEST_P(ReelEarlyStopTest, StopCommandBeforeTheStartStillRestsOnItsPosition) {
    const auto [shift, target, gap] = GetParam();
    Init(shift);
    reel->SpinReel(0.4f);
    reel->StopReel(0.1f, target);

    // The command fires before any movement, so this count covers the whole spin. For the case
    // from 4 to 4 it is 0: the reel rests without passing a cell.
    int passed = SpinToRest();

    EXPECT_EQ(broke, (std::vector<std::pair<int, int>>{{gap, kReel}}));
    EXPECT_EQ(passed, gap);
    EXPECT_EQ(stopped, std::vector<int>{kReel});
    ExpectAtRest(target);
}

INSTANTIATE_TEST_SUITE_P(Gaps, ReelEarlyStopTest,
                         ::testing::Values(GapCase{4, 20, 16}, GapCase{4, 5, 1}, GapCase{4, 4, 0}),
                         GapName);

TEST_F(ReelTest, HugeFramesAdvanceOneCellAtATime) {
    Init(0);
    reel->SpinReel(0);
    loop.Step(5);  // starts
    for (int f = 1; f <= 40; ++f) {
        loop.Step(5);
        // The first long frame only starts the spin, so after f more frames the payline is at f,
        // and at 0 again when f is 30. However long the frame, the reel moves no more than one
        // cell.
        ASSERT_EQ(Payline(), Wrap(f)) << "frame " << f;
        // The cells land on their targets together, so after the wrap each sits at a rest height.
        for (int k = 0; k < kN; ++k)
            ASSERT_EQ(Height(k), (k - 1) * 90.f) << "frame " << f << " cell " << k;
    }
    reel->StopReel(0, 17);
    // Eight frames in all: one in which the command fires, six that pass a cell each from 11 to
    // 17, and one to rest. That is why speeds has eight entries below.
    int passed = SpinToRest(3);
    // The command fires after that frame's step from 10 to 11.
    EXPECT_EQ(broke, (std::vector<std::pair<int, int>>{{6, kReel}}));
    EXPECT_EQ(passed, 6);
    // Pulled toward 180 only for the last two cells; resting keeps the speed.
    EXPECT_EQ(speeds, (std::vector<float>{3000, 3000, 3000, 3000, 3000, 180, 180, 180}));
    ExpectAtRest(17);
}

TEST_F(ReelTest, WaitsForItsDelayThenRisesBeforeFalling) {
    Init(4);
    reel->SpinReel(0.2f);
    // A delay of 0.2 s is 12 frames, so the reel must still be waiting after 11.
    for (int f = 0; f < 11; ++f)
        loop.Step(kFrame);
    EXPECT_FALSE(reel->isSpinning);
    loop.Step(kFrame);
    ASSERT_TRUE(reel->isSpinning);
    // A negative speed moves the cells up. The starting frame only sets it, so the payline cell is
    // still at height 0.
    EXPECT_EQ(reel->speed, -600);
    EXPECT_EQ(Height(1), 0);

    // Speed climbs by 100 a frame: the payline cell rises (500+400+300+200+100)/60 = 25 units.
    float previous = 0;
    for (int f = 0; f < 5; ++f) {
        loop.Step(kFrame);
        EXPECT_GT(Height(1), previous) << "frame " << f;
        previous = Height(1);
    }
    EXPECT_NEAR(previous, 25, 1e-3);
    // The sixth frame brings the speed from -100 to 0, so the cell hangs at its highest point, and
    // the seventh makes it positive and the cell starts to fall.
    loop.Step(kFrame);
    EXPECT_NEAR(reel->speed, 0, 1e-3);
    loop.Step(kFrame);
    EXPECT_LT(Height(1), previous);

    // The speed is about 100 here, so some 29 frames bring it to 3000 and the remaining ones show
    // that it stays there. No stop was requested, so the reel keeps turning.
    for (int f = 0; f < 40; ++f)
        loop.Step(kFrame);
    EXPECT_EQ(reel->speed, 3000);
    EXPECT_TRUE(stopped.empty());
}

// --- flashing the payline cell ---

struct FlashCase {
    int shift;
    bool spinning;
    bool flashes;
};

class ReelFlashTest : public ReelTest, public ::testing::WithParamInterface<FlashCase> {};

// A flash needs a symbol on the payline and a reel at rest. With shift 3 the cell flashes at rest
// but not once the spin has started, and with shift 7 the blank does not flash even at rest.
TEST_P(ReelFlashTest, RunEffectFlashesOnlyANonBlankPaylineAtRest) {
    const auto [shift, spinning, flashes] = GetParam();
    Init(shift);
    if (spinning) {
        reel->SpinReel(0);
        loop.Step(kFrame);
        ASSERT_TRUE(reel->isSpinning);
    }
    reel->RunEffect();
    loop.Step(kFrame);
    for (int k = 0; k < kN; ++k) {
        bool expected = flashes && k == 1;
        EXPECT_EQ(reel->items[k]->isRunningEffect, expected) << "cell " << k;
        // The flag and the "Effect" child must agree on every cell, so neither a flag without its
        // glow nor a stray glow on a neighbour passes.
        EXPECT_EQ(reel->items[k]->node()->FindChild("Effect") != nullptr, expected) << "cell " << k;
    }
}

// Position 3 holds code 3, position 7 is blank.
INSTANTIATE_TEST_SUITE_P(Paylines, ReelFlashTest,
                         ::testing::Values(FlashCase{3, false, true}, FlashCase{3, true, false},
                                           FlashCase{7, false, false}),
                         [](const auto& info) {
                             return std::string(info.param.shift == 7 ? "Blank" : "Symbol") +
                                    (info.param.spinning ? "Spinning" : "AtRest");
                         });

// The stop was requested before the spin, so the start removes the flash within the same frame,
// child node included. Without that request the flash outlives the start, as the next test shows.
TEST_F(ReelTest, SpinStartEndsAFlashThatWasToldToStop) {
    Init(3);
    reel->RunEffect();
    reel->StopEffect();
    reel->SpinReel(0);
    loop.Step(kFrame);
    EXPECT_FALSE(reel->items[1]->isRunningEffect);
    EXPECT_EQ(reel->items[1]->node()->FindChild("Effect"), nullptr);
}

TEST_F(ReelTest, SpinStartTellsARunningFlashToStop) {
    Init(3);
    // The cell is kept by pointer because items[1] names a slot, which may hold another cell once
    // the reel turns.
    Item* payline = reel->items[1];
    reel->RunEffect();
    reel->SpinReel(0);
    loop.Step(kFrame);
    // The start only asks a running flash to stop, so one frame later it is still running with the
    // request set.
    EXPECT_TRUE(payline->isRunningEffect);
    EXPECT_TRUE(payline->isStopRequested);
}

}  // namespace
}  // namespace velmora
