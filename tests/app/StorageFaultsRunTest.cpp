// The saved game under storage faults, run as a player runs the game: what the player sees, and
// what the files hold afterwards. Nothing healthy is moved aside, nothing outside the data
// directory is written, and no fault stops the game.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "Program.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;
constexpr const char* kCannotSave = "Your progress cannot be saved right now";

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

void AsNobody() {
    if (::getuid() != 0) return;
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(126);
}

unsigned Mode(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

struct StorageFaults : ::testing::Test {
    TempDir work;
    std::string data = work / "data";
    std::string outside = work / "outside";

    void SetUp() override {
        fs::permissions(work.path(), fs::perms(0755));
        fs::create_directory(outside);
        Prepare();
        std::ofstream(outside + "/victim.db") << "another program's file\n";
        std::ofstream(outside + "/victim.key") << std::string(32, 'k');
        std::ofstream(outside + "/victim.txt") << "not a profile\n";
    }

    // A saved game worth keeping: 777 credits.
    void Prepare() {
        fs::remove_all(data);
        ASSERT_EQ(Run({"--headless", "--frames", "2"}).exitCode, 0);
        ASSERT_EQ(Run({"prefs", "set", "Credit", "777"}).exitCode, 0);
    }

    Outcome Run(std::vector<std::string> words, void (*before)() = nullptr) {
        words.insert(words.end(), {"--data-dir", data});
        return RunVelmora(words, work, before);
    }
    // A spin and a dump of the screen at its end.
    Outcome Play(void (*before)() = nullptr, std::vector<std::string> extra = {}) {
        std::ofstream(work / "spin.txt")
            << "10 tap 220 -377\n399 dump " << (work / "tree.json") << "\n";
        std::vector<std::string> words = {
            "--headless",      "--frames", "400",
            "--seed",          "3",        "--script",
            work / "spin.txt", "--sim",    "notifications.permission=deny"};
        words.insert(words.end(), extra.begin(), extra.end());
        return Run(words, before);
    }
    std::string Pref(const std::string& key) {
        Outcome o = Run({"prefs", "get", key});
        return o.exitCode == 0 ? o.out.substr(0, o.out.size() - 1) : "";
    }
    std::vector<std::string> Aside() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(data)) {
            const std::string n = e.path().filename().string();
            if (n.find(".damaged") != std::string::npos ||
                n.find(".notafile") != std::string::npos ||
                n.find(".symlink") != std::string::npos || n.find(".bad") != std::string::npos)
                names.push_back(n);
        }
        return names;
    }
    void ExpectOutsideUntouched() {
        EXPECT_EQ(ReadFile(outside + "/victim.db"), "another program's file\n");
        EXPECT_EQ(ReadFile(outside + "/victim.key"), std::string(32, 'k'));
        EXPECT_EQ(ReadFile(outside + "/victim.txt"), "not a profile\n");
        size_t files = 0;
        for (const auto& e : fs::directory_iterator(outside))
            files += bool(e.path().filename().string().size());
        EXPECT_EQ(files, 3u) << "nothing new outside the data directory";
    }
    bool Sees(const std::string& text) {
        return ReadFile(work / "tree.json").find(text) != std::string::npos;
    }
};

// A fault that keeps the game from writing: it says so once, plays on from what it read, and the
// saved game is the same afterwards.
TEST_F(StorageFaults, UnwritableSaveIsKeptAndThePlayerIsToldOnce) {
    struct Case {
        const char* what;
        std::function<bool()> apply;  // false: this machine cannot make the fault
        std::function<void()> undo;
        bool asNobody;
    } cases[] = {
        {"read-only file",
         [&] {
             fs::permissions(data + "/prefs.db", fs::perms(0444));
             return true;
         },
         [&] { fs::permissions(data + "/prefs.db", fs::perms(0600)); }, true},
        {"read-only directory",
         [&] {
             fs::permissions(data, fs::perms(0555));
             return true;
         },
         [&] { fs::permissions(data, fs::perms(0700)); }, true},
        {"full disk",
         [&] {
             const std::string disk = work / "disk";
             fs::create_directory(disk);
             if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=512k") != 0) return false;
             fs::copy(data, disk + "/data");
             data = disk + "/data";
             std::ofstream filler(disk + "/filler", std::ios::binary);
             std::string block(65536, 'x');
             while (filler.write(block.data(), block.size()))
                 ;
             return true;
         },
         [&] { fs::remove(work / "disk/filler"); }, false},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        data = work / "data";
        Prepare();
        if (c.asNobody && ::getuid() == 0) {
            for (const auto& e : fs::recursive_directory_iterator(work.path()))
                ::lchown(e.path().c_str(), 65534, 65534);
            ::lchown(work.path().c_str(), 65534, 65534);
        }
        if (!c.apply()) {
            std::printf("skipped %s: cannot mount a small disk here\n", c.what);
            continue;
        }
        Outcome o = Play(c.asNobody ? &AsNobody : nullptr);
        EXPECT_EQ(o.exitCode, 0) << o.err;
        EXPECT_EQ(Count(o.err, kCannotSave), 1u) << o.err;
        EXPECT_TRUE(Sees(kCannotSave)) << "the alert is on screen";
        EXPECT_TRUE(Sees("\"text\": {\"text\": \"77")) << "the credits read from the save";
        EXPECT_EQ(Pref("Credit"), "777") << "the save is as it was";
        EXPECT_EQ(Pref("PlayCount"), "");
        EXPECT_TRUE(Aside().empty());
        c.undo();
        Outcome again = Play(c.asNobody ? &AsNobody : nullptr);
        EXPECT_EQ(again.exitCode, 0) << again.err;
        EXPECT_EQ(Count(again.err, kCannotSave), 0u) << again.err;
        EXPECT_EQ(Pref("PlayCount"), "1") << "saving works again once the fault is gone";
        if (std::string(c.what) == "full disk") ::umount2((work / "disk").c_str(), MNT_DETACH);
    }
    ExpectOutsideUntouched();
}

// Links, a pipe and a loose mode where the game's files belong: never written through, never
// blocking; a link is put aside like damage and the game starts beside it.
TEST_F(StorageFaults, LinksPipesAndLooseModesAreNeverFollowed) {
    struct Case {
        const char* what;
        std::function<void()> apply;
        std::function<void(const Outcome&)> check;
    } cases[] = {
        {"prefs.db is a link",
         [&] {
             fs::remove(data + "/prefs.db");
             fs::create_symlink(outside + "/victim.db", data + "/prefs.db");
         },
         [&](const Outcome& o) {
             EXPECT_NE(o.err.find("is not a plain file"), std::string::npos) << o.err;
             EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data + "/prefs.db")));
             EXPECT_EQ(Aside().size(), 1u);
         }},
        {"prefs.db-wal is a link",
         [&] { fs::create_symlink(outside + "/victim.db", data + "/prefs.db-wal"); },
         [&](const Outcome&) {
             EXPECT_EQ(Pref("PlayCount"), "1") << "the spin was saved beside the link";
             EXPECT_EQ(Aside().size(), 1u);
         }},
        {"device.key is a link",
         [&] {
             fs::remove(data + "/device.key");
             fs::create_symlink(outside + "/victim.key", data + "/device.key");
         },
         [&](const Outcome& o) {
             EXPECT_NE(o.err.find("is not a plain file"), std::string::npos) << o.err;
             EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data + "/device.key")));
             EXPECT_EQ(Mode(data + "/device.key"), 0600u);
         }},
        {"device.key is a pipe",
         [&] {
             fs::remove(data + "/device.key");
             ASSERT_EQ(::mkfifo((data + "/device.key").c_str(), 0600), 0);
         },
         [&](const Outcome& o) {
             EXPECT_NE(o.err.find("is not a plain file"), std::string::npos) << o.err;
             EXPECT_TRUE(fs::is_regular_file(data + "/device.key"));
         }},
        {"device.key can be read by others",
         [&] { fs::permissions(data + "/device.key", fs::perms(0644)); },
         [&](const Outcome& o) {
             EXPECT_NE(o.err.find("could be read by others (mode 0644); now 0600"),
                       std::string::npos)
                 << o.err;
             EXPECT_EQ(Mode(data + "/device.key"), 0600u);
             EXPECT_NE(Pref("Credit"), "") << "the key still opens the save";
             EXPECT_EQ(Pref("PlayCount"), "1");
             EXPECT_TRUE(Aside().empty());
         }},
        {"the profile is a link",
         [&] { fs::create_symlink(outside + "/victim.txt", data + "/gameservices.txt"); },
         [&](const Outcome&) {
             EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data + "/gameservices.txt")));
             EXPECT_NE(ReadFile(data + "/gameservices.txt").find("signed_in=true"),
                       std::string::npos);
         }},
        {"the consent record is a pipe, its old temporary name a link",
         [&] {
             ASSERT_EQ(::mkfifo((data + "/consent.txt").c_str(), 0600), 0);
             fs::create_symlink(outside + "/victim.txt", data + "/consent.txt.tmp");
         },
         [&](const Outcome&) { EXPECT_EQ(Pref("PlayCount"), "1") << "no hang at start"; }},
        {"the profile's old temporary name is a link",
         [&] { fs::create_symlink(outside + "/victim.txt", data + "/gameservices.txt.tmp"); },
         [&](const Outcome&) {
             EXPECT_NE(ReadFile(data + "/gameservices.txt").find("signed_in=true"),
                       std::string::npos);
         }},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        Prepare();
        c.apply();
        // The spin, then the leaderboard button signs in and writes the profile.
        std::ofstream(work / "spin.txt") << "10 tap 220 -377\n300 click _canvas/GameView/#4/#3\n";
        Outcome o =
            Run({"--headless", "--frames", "340", "--seed", "3", "--script", work / "spin.txt",
                 "--sim", "gameservices.signin=accept", "--sim", "notifications.permission=deny"});
        EXPECT_EQ(o.exitCode, 0) << o.err;
        EXPECT_EQ(o.signal, 0);
        c.check(o);
        EXPECT_EQ(Count(o.err, kCannotSave), 0u) << o.err;
    }
    ExpectOutsideUntouched();
}

// One game at a time on a data directory: a second copy and prefs set refuse while it runs;
// reading the saved game does not need it to stop.
TEST_F(StorageFaults, SecondCopyOnOneDataDirectoryIsRefused) {
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        // Holds the lock the way a running game does, until told to go.
        const int fd = ::open((data + "/velmora.lock").c_str(), O_RDWR | O_CREAT, 0600);
        ::flock(fd, LOCK_EX);
        char c = 1;
        (void)!::write(ready[1], &c, 1);
        (void)!::read(release[0], &c, 1);
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);

    Outcome second = Play();
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_NE(second.err.find("velmora is already running with the data directory " + data),
              std::string::npos)
        << second.err;
    Outcome set = Run({"prefs", "set", "Credit", "5000"});
    EXPECT_EQ(set.exitCode, 1);
    EXPECT_NE(set.err.find("close the game before prefs set"), std::string::npos) << set.err;
    EXPECT_EQ(Pref("Credit"), "777") << "prefs get reads beside the running game";
    Outcome list = Run({"prefs", "list"});
    EXPECT_EQ(list.exitCode, 0);
    EXPECT_NE(list.out.find("Credit=777\n"), std::string::npos) << list.out;

    (void)!::write(release[1], &c, 1);
    ::waitpid(holder, nullptr, 0);
    EXPECT_EQ(Run({"prefs", "set", "Credit", "5000"}).exitCode, 0);
    EXPECT_EQ(Pref("Credit"), "5000");
    Outcome last = Play();
    EXPECT_EQ(last.exitCode, 0);
    EXPECT_EQ(Pref("PlayCount"), "1");
}

TEST_F(StorageFaults, PrefsSetRefusesWhatWouldForgeALine) {
    struct Case {
        std::string key, value;
        int exitCode;
    } cases[] = {
        {"Credit", "5\nWinAll=999999", 2},
        {"Credit", "5\rx", 2},
        {"Credit", std::string("5\0", 2), 0},  // the shell cannot pass a NUL: the word ends there
        {"Credit", "5\x1b[2J", 2},
        {"Cre\ndit", "5", 2},
        {"", "5", 2},
        {"Credit", std::string(70000, '9'), 2},
        {"Name", "Ana Lúcia", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + "=" + c.value.substr(0, 20));
        Outcome o = Run({"prefs", "set", c.key, c.value});
        EXPECT_EQ(o.exitCode, c.exitCode) << o.err;
    }
    Outcome list = Run({"prefs", "list"});
    EXPECT_EQ(list.out.find("WinAll=999999"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("Name=Ana Lúcia\n"), std::string::npos) << list.out;
}

}  // namespace
}  // namespace velmora::testing
