/*
 * Checks which score and progress reports the service accepts and what it then stores. Each report
 * answers true or false through a callback on a later frame, so the tests run a frame before they
 * read the answers. Stored values are read from the profile file or from a newly opened service,
 * which shows that they outlast the run.
 */
#include <cmath>

#include "GameServicesFixture.h"
#include "platform/engine/DateTimeText.h"

namespace velmora::testing {
namespace {

TEST_F(GameServicesTest, ReportsWhileSignedOutFailAndStoreNothing) {
    SignIn();
    services_->SignOut();
    Outcome<bool> score, progress;
    services_->ReportScore(1230, kBoard, score.Callback());
    services_->ReportProgress("ach_seven", 100, progress.Callback());
    Frames();
    EXPECT_EQ(score.value, false);
    EXPECT_EQ(progress.value, false);
    EXPECT_TRUE(GameServicesProfile::Load(ProfileFile())->bestScores.empty());
    EXPECT_TRUE(GameServicesProfile::Load(ProfileFile())->unlockedAt.empty());
}

TEST_F(GameServicesTest, ScoreKeepsTheBestAcrossRuns) {
    SignIn();
    std::vector<bool> results;
    // The lower 500 is also accepted: true means that the report was handled, not that it became
    // the best score.
    for (int64_t s : {1200, 1230, 500})
        services_->ReportScore(s, kBoard, [&](bool ok) { results.push_back(ok); });
    Outcome<bool> wrongBoard;
    services_->ReportScore(99999, "CgkI_some_other_board", wrongBoard.Callback());
    Frames();
    EXPECT_EQ(results, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(wrongBoard.value, false);
    EXPECT_EQ(services_->Profile().bestScores, (std::map<std::string, int64_t>{{kBoard, 1230}}));
    // Open builds a new service on the same directory, so this value has come from disk.
    EXPECT_EQ(Open().Profile().bestScores.at(kBoard), 1230);
}

TEST_F(GameServicesTest, FullProgressUnlocksOnceAndKeepsTheFirstDate) {
    SignIn();
    const std::string first = FormatUtc(clock_.Now());
    std::vector<bool> results;
    auto record = [&](bool ok) { results.push_back(ok); };
    // Partial progress is answered with true but leaves no unlock entry.
    services_->ReportProgress("ach_seven", 50, record);
    EXPECT_EQ(services_->Profile().unlockedAt.count("ach_seven"), 0u);
    services_->ReportProgress("ach_seven", 100, record);
    clock_.Advance(3 * 86400);
    // Three days later the same achievement is reported again; its date must stay the one taken in
    // first.
    services_->ReportProgress("ach_seven", 100, record);
    // Progress above 100 counts as full.
    services_->ReportProgress("ach_diamonds", 150, record);
    services_->ReportProgress("ach_unknown", 100, record);
    // NaN is unequal to every number and fails every ordered comparison, so it needs a refusal of
    // its own.
    services_->ReportProgress("ach_single_bar", std::nan(""), record);
    Frames();
    EXPECT_EQ(results, (std::vector<bool>{true, true, true, true, false, false}));

    const auto unlocked = Open().Profile().unlockedAt;
    EXPECT_EQ(unlocked.size(), 2u);
    EXPECT_EQ(unlocked.at("ach_seven"), first);
    EXPECT_EQ(unlocked.at("ach_diamonds"), FormatUtc(clock_.Now()));
}

}  // namespace
}  // namespace velmora::testing
