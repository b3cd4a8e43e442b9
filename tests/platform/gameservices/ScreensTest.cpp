/*
 * Checks the leaderboard and achievements screens by walking the nodes the service draws in the
 * overlay and reading their texts. A screen opens only for a signed-in player, and while it is up
 * its backdrop takes the touches that would otherwise reach the game. The tests run frames between
 * an action and its check, because taps, closing and reports take effect through the loop.
 * gameClicks_ counts the touches that got through to the game.
 */
#include "GameServicesFixture.h"

namespace velmora::testing {
namespace {

TEST_F(GameServicesTest, ScreensNeedASignedInPlayer) {
    Open().ShowLeaderboard(kBoard);
    services_->ShowAchievements();
    Frames();
    EXPECT_EQ(Find("Leaderboard"), nullptr);
    EXPECT_EQ(Find("Achievements"), nullptr);
    EXPECT_FALSE(OverlayBusy());

    SignIn();
    // With a player signed in, the unknown board id is the only reason left to refuse.
    services_->ShowLeaderboard("CgkI_some_other_board");
    Frames();
    EXPECT_EQ(Find("Leaderboard"), nullptr);
}

TEST_F(GameServicesTest, LeaderboardShowsTheBestScoreWithItsRank) {
    SignIn();
    services_->ShowLeaderboard(kBoard);
    Frames();
    engine::ViewNode* board = Find("Leaderboard");
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(Shows(board, "Total Wins"));
    EXPECT_TRUE(Shows(board, "No score yet"));
    // Without a score there is no rank either; the placeholder text stands in for both.
    EXPECT_FALSE(Shows(board, "Rank 1 of 1"));

    services_->ReportScore(1230, kBoard, nullptr);
    // The lower score must not displace 1230, which the board shows with a thousands separator as
    // 1,230.
    services_->ReportScore(40, kBoard, nullptr);
    Frames();
    // The first board is still open here, so this call has to replace it.
    services_->ShowLeaderboard(kBoard);
    Frames();
    board = Find("Leaderboard");
    ASSERT_NE(board, nullptr);
    // A second child of the service node would be a leftover screen.
    EXPECT_EQ(Find("#1"), nullptr) << "the old board was left underneath";
    EXPECT_TRUE(Shows(board, "Total Wins"));
    EXPECT_TRUE(Shows(board, "Player"));
    EXPECT_TRUE(Shows(board, "1,230"));
    EXPECT_TRUE(Shows(board, "Rank 1 of 1"));
    EXPECT_FALSE(Shows(board, "No score yet"));
}

TEST_F(GameServicesTest, ScreensOpenOnAFullScreenDimBackdrop) {
    SignIn();
    for (const char* screen : {"Leaderboard", "Achievements"}) {
        SCOPED_TRACE(screen);
        std::string name = screen;
        name == "Leaderboard" ? services_->ShowLeaderboard(kBoard) : services_->ShowAchievements();
        // No frame has run since the show call, so the screen must be built inside that call. Its
        // backdrop is the first child.
        engine::ViewNode* dim = Find(name + "/#0");
        ASSERT_NE(dim, nullptr);
        EXPECT_EQ(dim->Name(), "Dim");
        auto* image = dim->GetComponent<engine::ImageView>();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->color, (engine::Color{0, 0, 0, 0.6f}));
        EXPECT_EQ(image->sprite, nullptr);
        EXPECT_EQ(dim->size, kWin);
        // The window is 640 by 1138, with half sizes 320 and 569, so this point lies just inside a
        // corner. A tap there still has to be swallowed.
        loop_.Tap({300, -550});
        Frames();
        EXPECT_EQ(gameClicks_, 0);
    }
}

// Each screen closes by its close button, by tap or by a scripted click, and gives touches back.
TEST_F(GameServicesTest, ClosingAScreenGivesTheGameItsTouchesBack) {
    SignIn();
    for (const char* screen : {"Leaderboard", "Achievements"}) {
        for (bool tap : {true, false}) {
            SCOPED_TRACE(std::string(screen) + (tap ? " tapped" : " clicked"));
            std::string name = screen;
            name == "Leaderboard" ? services_->ShowLeaderboard(kBoard)
                                  : services_->ShowAchievements();
            Frames();
            ASSERT_TRUE(OverlayBusy());
            // TapOn runs its own frame after the tap, while the scripted click needs one run
            // explicitly.
            if (tap) {
                TapOn(name + "/Panel/Close");
            } else {
                Find(name + "/Panel/Close")->GetComponent<engine::ButtonView>()->Click();
                Frames();
            }
            EXPECT_EQ(Find(name), nullptr);
            EXPECT_FALSE(OverlayBusy());
            // Each pass ends with one click counted, so the count is cleared before the tap that
            // must get through.
            gameClicks_ = 0;
            loop_.Tap({0, 0});
            Frames();
            EXPECT_EQ(gameClicks_, 1);
        }
    }
}

TEST_F(GameServicesTest, AchievementsShowEachLockedOrUnlockedWithItsDate) {
    SignIn();
    services_->ReportProgress("ach_seven", 100, nullptr);
    // Moving the clock between the two reports gives them different dates, so a row showing the
    // other's date would fail.
    clock_.Set(At(2027, 1, 2));
    services_->ReportProgress("ach_single_bar", 100, nullptr);
    Frames();
    services_->ShowAchievements();
    Frames();
    engine::ViewNode* screen = Find("Achievements");
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(Shows(screen, "2 of 5 unlocked"));
    struct Row {
        const char* name;
        const char* status;
    };
    // Rows follow the order of FiveAchievements, and row k is the node named Achievement followed
    // by k, counted from zero.
    const Row rows[] = {{"Three Triple Diamonds", "Locked"},
                        {"Triple Seven", "Unlocked 2026-12-23"},
                        {"Three Triple Bars", "Locked"},
                        {"Three Double Bars", "Locked"},
                        {"Three Single Bars", "Unlocked 2027-01-02"}};
    for (size_t k = 0; k < std::size(rows); ++k) {
        engine::ViewNode* row = Find("Achievements/Panel/List/Achievement" + std::to_string(k));
        ASSERT_NE(row, nullptr) << k;
        // The full list is compared, so a row may hold nothing but its name and status, in that
        // order.
        EXPECT_EQ(Texts(row), (std::vector<std::string>{rows[k].name, rows[k].status})) << k;
    }
}

TEST_F(GameServicesTest, SigningOutClosesTheOpenScreen) {
    SignIn();
    services_->ShowAchievements();
    Frames();
    // The achievements screen is still open, so signing out must remove it and release the
    // overlay.
    services_->SignOut();
    Frames();
    EXPECT_EQ(Find("Achievements"), nullptr);
    EXPECT_FALSE(OverlayBusy());
}

}  // namespace
}  // namespace velmora::testing
