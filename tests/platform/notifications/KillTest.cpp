// A kill -9 in the middle of a run of schedule updates leaves a schedule that opens and lists,
// with every id holding one whole record, old or new; in the middle of batched rounds, every id
// holds the record of one and the same round.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "NotificationsFixture.h"

namespace velmora::testing {
namespace {

// Runs work in a child process that writes a byte to `ready` once it is well inside and never
// ends by itself; kills it with SIGKILL then.
void KillDuring(const std::function<void(int ready)>& work) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        engine::SetLogSink(nullptr);
        work(ready[1]);
        ::_exit(1);
    }
    ::close(ready[1]);
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ASSERT_TRUE(WIFSIGNALED(status));
}

TEST_F(NotificationsTest, AKillDuringUpdatesLeavesAScheduleThatOpensAndLists) {
    const std::vector<int> ids = {1001, 1002, 1003, 203, 207, 101, 102};
    ASSERT_NO_FATAL_FAILURE(KillDuring([&](int ready) {
        LocalNotifications s(Setup(false));
        for (long round = 0;; ++round) {
            for (int id : ids) {
                std::string mark = std::to_string(round);
                s.Update(id,
                         Note("round " + mark, {2027, 1, 1 + int(round % 28), 12, 0, 0},
                              std::string(500, char('a' + round % 26))),
                         "default_channel");
            }
            if (round == 20) (void)!::write(ready, "x", 1);  // enough to be well inside
        }
    }));

    LocalNotifications& s = Open({}, false);
    ASSERT_TRUE(s.Persistent()) << log_;
    auto rows = s.List();
    ASSERT_EQ(rows.size(), ids.size());
    for (auto& r : rows) {
        // One record's fields all come from one round.
        long round = std::stol(r.notification.title.substr(6));
        EXPECT_EQ(r.notification.fireTime.day, 1 + int(round % 28)) << r.id;
        EXPECT_EQ(r.notification.text, std::string(500, char('a' + round % 26))) << r.id;
        EXPECT_EQ(r.status, NotificationStatus::Scheduled);
    }
    s.Schedule(1001, Note("after", {2027, 2, 1, 12, 0, 0}), "default_channel");
    EXPECT_EQ(s.CheckStatus(1001), NotificationStatus::Scheduled);
}

TEST_F(NotificationsTest, AKillDuringBatchedRoundsLeavesOneWholeRound) {
    const std::vector<int> ids = {1001, 1002, 1003, 2305, 2401, 203, 207, 215, 301, 101, 102};
    ASSERT_NO_FATAL_FAILURE(KillDuring([&](int ready) {
        LocalNotifications s(Setup(false));
        for (long round = 0;; ++round) {
            {
                Notifications::Batch batch(&s);
                for (int id : ids) {
                    // A round also cancels and brings back, as the game does with a shown one.
                    if (id == 203 && round % 3 == 1) s.Cancel(id);
                    s.Update(id,
                             Note("round " + std::to_string(round),
                                  {2027, 1, 1 + int(round % 28), 12, 0, 0},
                                  std::string(300, char('a' + round % 26))),
                             "default_channel");
                }
            }
            if (round == 20) (void)!::write(ready, "x", 1);  // round 20 is on disk
        }
    }));

    LocalNotifications& s = Open({}, false);
    ASSERT_TRUE(s.Persistent()) << log_;
    auto rows = s.List();
    ASSERT_EQ(rows.size(), ids.size());
    const std::string title = rows[0].notification.title;
    EXPECT_GE(std::stol(title.substr(6)), 20);
    for (auto& r : rows) {
        EXPECT_EQ(r.notification.title, title) << r.id;
        long round = std::stol(r.notification.title.substr(6));
        EXPECT_EQ(r.notification.fireTime.day, 1 + int(round % 28)) << r.id;
        EXPECT_EQ(r.notification.text, std::string(300, char('a' + round % 26))) << r.id;
    }
}

}  // namespace
}  // namespace velmora::testing
