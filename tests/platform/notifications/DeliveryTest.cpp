// Delivery to the desktop through a stand-in notify-send put first on PATH, which writes down the
// words it was started with: a due notification is posted once, title and body arguments of
// their own whatever they hold, and is then delivered.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "NotificationsFixture.h"

namespace velmora::testing {
namespace {

class DeliveryTest : public NotificationsTest {
  protected:
    DeliveryTest() {
        if (const char* p = ::getenv("PATH")) oldPath_ = p;
        std::filesystem::create_directories(dir_ / "bin");
        std::filesystem::create_directories(dir_ / "posts");
        std::string script = dir_ / "bin/notify-send";
        std::ofstream(script) << "#!/bin/sh\n"
                                 "f=$(mktemp \"$VELMORA_POSTS/post-XXXXXX\")\n"
                                 "for a in \"$@\"; do printf '%s\\0' \"$a\" >> \"$f\"; done\n";
        ::chmod(script.c_str(), 0755);
        ::setenv("VELMORA_POSTS", (dir_ / "posts").c_str(), 1);
        UsePath(dir_ / "bin" + ":/usr/bin:/bin");
    }
    ~DeliveryTest() override {
        ::setenv("PATH", oldPath_.c_str(), 1);
        ::unsetenv("VELMORA_POSTS");
    }
    void UsePath(const std::string& path) { ::setenv("PATH", path.c_str(), 1); }

    // Every post's words after argv[0], oldest file name first.
    std::vector<std::vector<std::string>> Posts() const {
        std::vector<std::string> files;
        for (auto& e : std::filesystem::directory_iterator(dir_ / "posts"))
            files.push_back(e.path().string());
        std::sort(files.begin(), files.end());
        std::vector<std::vector<std::string>> out;
        for (auto& f : files) {
            std::ifstream in(f, std::ios::binary);
            std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::vector<std::string> words;
            for (size_t start = 0, end; (end = all.find('\0', start)) != std::string::npos;
                 start = end + 1)
                words.push_back(all.substr(start, end - start));
            out.push_back(words);
        }
        return out;
    }
    std::string oldPath_;
};

TEST_F(DeliveryTest, ADueNotificationIsPostedOnceWithHostileTitlesAsSingleArguments) {
    LocalNotifications& s = Open({}, false);
    s.SetAllowed(true);
    const std::vector<std::pair<std::string, std::string>> hostile = {
        {"--urgency=critical -t 1", "-e"},
        {"say \"hi\" 'there'; $(touch pwned) `id`", "a & b | c > d"},
        {"line one\nline two\n-t 0", "💎Tap to Play VELMORA!!"},
    };
    for (size_t i = 0; i < hostile.size(); ++i)
        s.Schedule(int(i) + 1,
                   Note(hostile[i].first, {2026, 12, 31, 10, int(i), 0}, hostile[i].second),
                   "default_channel");
    s.Schedule(50, Note("tomorrow", {2027, 1, 1, 12, 0, 0}), "default_channel");

    auto d = s.DeliverDue(true);
    EXPECT_EQ(d.delivered, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(d.posted, 3);
    EXPECT_EQ(d.failedPosts, 0);
    auto posts = Posts();
    ASSERT_EQ(posts.size(), 3u);
    std::vector<std::vector<std::string>> want;
    for (auto& [title, body] : hostile)
        want.push_back({"--app-name=VELMORA", "--icon=/icons/velmora.png", "--", title, body});
    std::sort(posts.begin(), posts.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(posts, want);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "pwned"));
    EXPECT_FALSE(std::filesystem::exists("pwned"));

    for (int id : {1, 2, 3})
        EXPECT_EQ(s.CheckStatus(id), NotificationStatus::Delivered);
    EXPECT_EQ(s.CheckStatus(50), NotificationStatus::Scheduled);

    // Again, and after a restart: nothing is posted twice.
    EXPECT_TRUE(s.DeliverDue(true).delivered.empty());
    EXPECT_TRUE(Open({}, false).DeliverDue(true).delivered.empty());
    EXPECT_EQ(Posts().size(), 3u);
}

// `velmora notifications deliver` killed in the middle of forty due reminders: marked and posted
// one at a time, a kill loses at most the one it lands between, and shows none twice.
TEST_F(DeliveryTest, AKillDuringDeliveryLosesAtMostOneAndDoublesNone) {
    // The stand-in ends its deliverer at the post after the first `at`, before or after writing
    // that post down.
    std::ofstream(dir_ / "bin/notify-send")
        << "#!/bin/sh\n"
           "n=$(ls \"$VELMORA_POSTS\" | wc -l)\n"
           "if [ \"$n\" -eq \"${VELMORA_KILL_AT:--1}\" ] && [ \"$VELMORA_KILL\" = before ]; then\n"
           "  kill -9 $PPID; exit 0\n"
           "fi\n"
           "f=$(mktemp \"$VELMORA_POSTS/post-XXXXXX\")\n"
           "for a in \"$@\"; do printf '%s\\0' \"$a\" >> \"$f\"; done\n"
           "[ \"$n\" -eq \"${VELMORA_KILL_AT:--1}\" ] && kill -9 $PPID\n"
           "exit 0\n";
    struct Case {
        const char* when;
        int at;
        size_t lost;
    } cases[] = {{"before", 0, 1}, {"before", 7, 1}, {"after", 7, 0}, {"after", 39, 0}};
    int first = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.when) + " post " + std::to_string(c.at + 1));
        std::filesystem::remove_all(dir_ / "posts");
        std::filesystem::create_directories(dir_ / "posts");
        LocalNotifications& s = Open({}, false);
        s.SetAllowed(true);
        for (int id = first; id < first + 40; ++id)
            s.Schedule(id, Note("note " + std::to_string(id), {2026, 12, 31, 10, 0, 0}),
                       "default_channel");
        service_.reset();
        ::setenv("VELMORA_KILL", c.when, 1);
        ::setenv("VELMORA_KILL_AT", std::to_string(c.at).c_str(), 1);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            engine::SetLogSink(nullptr);
            LocalNotifications(Setup(false)).DeliverDue(true);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ::unsetenv("VELMORA_KILL_AT");
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

        size_t marked = 0;
        for (auto& r : Open({}, false).List())
            marked += r.status == NotificationStatus::Delivered && r.id >= first;
        const size_t posted = Posts().size();
        EXPECT_EQ(posted, size_t(c.at) + 1 - c.lost);
        EXPECT_EQ(marked, posted + c.lost) << "marked delivered but never shown";
        // The rest go out on the next run; none comes twice.
        service_->DeliverDue(true);
        std::set<std::string> titles;
        for (auto& words : Posts())
            EXPECT_TRUE(titles.insert(words.at(3)).second) << words.at(3) << " shown twice";
        EXPECT_EQ(titles.size(), 40 - c.lost);
        first += 40;
    }
    ::unsetenv("VELMORA_KILL");
}

TEST_F(DeliveryTest, WithoutNotifySendOrWithNotificationsOffADueOneIsOnlyRecorded) {
    struct Case {
        const char* name;
        bool installed, allowed;
    } cases[] = {{"no notify-send", false, true}, {"not allowed", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UsePath(c.installed ? dir_ / "bin" + ":/usr/bin:/bin" : dir_ / "nothing-here");
        LocalNotifications& s = Open({}, false);
        s.SetAllowed(c.allowed);
        s.Schedule(9, Note("due", {2026, 12, 31, 10, 59, 0}), "default_channel");
        auto d = s.DeliverDue(true);
        EXPECT_EQ(d.delivered, (std::vector<int>{9}));
        EXPECT_EQ(d.posted, 0);
        EXPECT_EQ(d.absent, !c.installed);
        EXPECT_EQ(s.CheckStatus(9), NotificationStatus::Delivered);
        EXPECT_TRUE(Posts().empty());
    }
}

// Once a minute by the UTC clock; in front only recorded, as a phone does for the app on screen,
// and posted while the game is in the background.
TEST_F(DeliveryTest, WhileTheGameRunsDueOnesAreDeliveredOnceAMinuteAndPostedOnlyFromTheBackground) {
    LocalNotifications& s = Open();
    s.SetAllowed(true);
    s.Schedule(101, Note("bonus", {2026, 12, 31, 11, 0, 30}), "default_channel");
    s.Schedule(102, Note("daily", {2026, 12, 31, 11, 1, 30}), "default_channel");
    clock_.Advance(45);
    Frames(3);
    EXPECT_EQ(s.CheckStatus(101), NotificationStatus::Scheduled);  // due, but the minute is not up
    clock_.Advance(16);
    Frames(1);
    EXPECT_EQ(s.CheckStatus(101), NotificationStatus::Delivered);
    EXPECT_EQ(s.CheckStatus(102), NotificationStatus::Scheduled);
    loop_.SetPaused(true);
    clock_.Advance(61);
    Frames(1);
    EXPECT_EQ(s.CheckStatus(102), NotificationStatus::Delivered);
    service_.reset();  // collects the post
    auto posts = Posts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0][3], "daily");
}

}  // namespace
}  // namespace velmora::testing
