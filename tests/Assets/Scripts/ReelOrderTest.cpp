// The reels of a spin come to rest left to right.
#include "Assets/Scripts/Reel.h"
#include "GameFixture.h"

using namespace testing_game;

namespace {

struct ReelOrder : GameFixture {
    std::vector<int> order;

    void SetUp() override {
        StartGame(true);
        for (int i = 0; i < 3; ++i)
            game->ReelViews()[i]->onStopped = [this, i](int index) {
                order.push_back(i);
                game->OnReelStopped(index);
            };
    }
};

}  // namespace

TEST_F(ReelOrder, NoReelRestsBeforeItsLeftNeighbourInTenThousandSpins) {
    engine::Random seeded(20261223);
    engine::Random::SetShared(&seeded);
    int outOfOrder = 0;
    for (int spin = 0; spin < 10000; ++spin) {
        // no need to wait for a win's count-up
        velmora::SetMachine(*game, {.credit = 1000000, .isSpinning = false});
        order.clear();
        game->StartSpin();
        for (int f = 0; f < 600 && order.size() < 3; ++f)
            Step();
        ASSERT_EQ(order.size(), 3u) << "spin " << spin;
        if (order != std::vector<int>{0, 1, 2}) ++outOfOrder;
        for (int r = 0; r < 3; ++r)
            ASSERT_EQ(game->ReelViews()[r]->items[1]->Index(), game->ReelIndex()[r])
                << "spin " << spin;
    }
    EXPECT_EQ(outOfOrder, 0);
}

// Two bare reels: the right one is told its stop while the left still has far to go.
TEST(ReelHold, ARightReelWaitsForItsLeftNeighbourOrTurnsOnceMore) {
    struct Case {
        int rightGap;      // cells the right reel has left when its stop command fires
        int reportedGap;   // what it reports
        bool restsOnNext;  // rests the frame after its neighbour (else well after)
    } cases[] = {{3, 3, true}, {1, 1, true}, {0, 30, false}};
    for (auto c : cases) {
        SCOPED_TRACE(c.rightGap);
        engine::FrameLoop loop;
        engine::ViewNode* root = loop.AddRoot(engine::ViewNode::Make("root"));
        velmora::Reel* reels[2];
        std::vector<std::pair<int, long>> rested;  // (reel, frame)
        std::vector<int> gaps;
        long frame = 0;
        for (int i = 0; i < 2; ++i) {
            reels[i] = root->AddChild(engine::ViewNode::Make("Reel_" + std::to_string(i)))
                           ->AddComponent<velmora::Reel>();
            reels[i]->InitReel(i, velmora::GameFace::STRIPS[i], 0);
            reels[i]->onStopped = [&, i](int) { rested.push_back({i, frame}); };
            reels[i]->onBroke = [&, i](int gap, int) {
                if (i == 1) gaps.push_back(gap);
            };
            reels[i]->SpinReel(0);
        }
        reels[1]->leftReel = reels[0];
        for (; frame < 60; ++frame)  // both at full speed
            loop.Step(1 / 60.f);
        reels[0]->StopReel(0, (reels[0]->items[1]->Index() + 20) % 30);
        // The commands fire after the next frame's move, which takes the right reel one cell on.
        int stop = (reels[1]->items[1]->Index() + c.rightGap + 1) % 30;
        reels[1]->StopReel(0, stop);
        for (; frame < 400 && rested.size() < 2; ++frame)
            loop.Step(1 / 60.f);
        ASSERT_EQ(rested.size(), 2u);
        EXPECT_EQ(gaps, std::vector<int>{c.reportedGap});
        EXPECT_EQ(rested[0].first, 0);
        if (c.restsOnNext)
            EXPECT_EQ(rested[1].second, rested[0].second + 1);
        else
            EXPECT_GT(rested[1].second, rested[0].second + 10);
        EXPECT_EQ(reels[1]->items[1]->Index(), stop);
        EXPECT_EQ(reels[1]->items[1]->node()->localPosition.y, 0);  // at rest height
    }
}
