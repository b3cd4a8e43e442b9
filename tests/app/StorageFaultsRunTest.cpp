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
// Looked for both in the program's error output and in the dumped screen, so the two must carry
// the same wording.
constexpr const char* kCannotSave = "Your progress cannot be saved right now";

// Counts overlapping matches too, since each search resumes one character after the last hit: "aa"
// is found twice in "aaa".
size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Serves as both the user id and the group id, in AsNobody and in every lchown to nobody.
constexpr uid_t kNobody = 65534;

// Runs in a forked child, since giving up root cannot be undone in that process. The group goes
// first: after setuid the process would no longer have the right to change it. If either step
// fails, the child leaves with 126 instead of running on as root. Without root at the start it
// does nothing.
void AsNobody() {
    if (::getuid() != 0) return;
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(126);
}

// Whether nobody may start program, the player beside it and read the art beside them.
bool NobodyReaches(const std::string& program) {
    // The question is put in a child because the answer needs a real change of user. access()
    // judges by the real user id, which setuid changes when called by root, so the calls below
    // answer for nobody.
    const pid_t pid = ::fork();
    if (pid == 0) {
        AsNobody();
        const std::string dir = fs::path(program).parent_path();
        const bool ok = ::access(program.c_str(), X_OK) == 0 &&
                        ::access((dir + "/velmora_play").c_str(), X_OK) == 0 &&
                        ::access((dir + "/resources/Images").c_str(), R_OK | X_OK) == 0;
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The 126 of a failed AsNobody counts as no, just like the 1 of a failed access.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The program as nobody can start it: the built one, or else a copy with its art in a folder
// anyone may enter (the checkout may lie under one only its owner enters, like root's home).
// "" when neither can be had.
const std::string& NobodyProgram() {
    // Both are function statics, so the copy is made at most once per test process and its folder
    // outlives each single test. The folder has to be declared first, because the initializer of
    // program fills it.
    static TempDir copy;
    static const std::string program = [] {
        if (NobodyReaches(VELMORA_PROGRAM)) return std::string(VELMORA_PROGRAM);
        const fs::path built = VELMORA_PROGRAM, dir = built.parent_path();
        // The error-code overloads keep a failed step from throwing. A copy left incomplete is
        // caught by the last NobodyReaches, which then yields "".
        std::error_code ec;
        fs::permissions(copy.path(), fs::perms(0755), ec);
        for (const char* name : {"velmora", "velmora_play"})
            fs::copy_file(dir / name, copy / name, ec);
        // canonical resolves the path first, so a resources folder that is itself a link is copied
        // from its real place.
        fs::copy(fs::canonical(dir / "resources", ec), copy / "resources",
                 fs::copy_options::recursive, ec);
        const std::string copied = copy / "velmora";
        return NobodyReaches(copied) ? copied : std::string();
    }();
    return program;
}

// Why a case that needs another user cannot run here, or "" when it can.
std::string NoOtherUser() {
    // Asked first, so that without root no copy of the program is attempted.
    if (::getuid() != 0) return "only root can run the game as another user";
    if (NobodyProgram().empty()) return "nobody cannot reach the program or a copy of it";
    return "";
}

// The permission bits of the path itself: lstat does not follow a link, and the mask drops the
// file type. A regular file with mode 0600 gives 0600, not 0100600.
unsigned Mode(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// Each run of the program takes its directory from data at the moment of the call. A test that
// points data elsewhere therefore moves Prepare, Play, Pref and Aside along with it, and has to
// set it back itself. outside lies beside data and holds the targets of the planted links.
struct StorageFaults : ::testing::Test {
    TempDir work;
    std::string data = work / "data";
    std::string outside = work / "outside";

    void SetUp() override {
        // Nobody must be able to pass through this folder to reach data, the script and the dump.
        fs::permissions(work.path(), fs::perms(0755));
        fs::create_directory(outside);
        Prepare();
        // Each victim resembles the file whose link will point at it: a database, a key of 32
        // bytes, a profile. Reading or writing through a link would thus reach a plausible target,
        // and a write would show in the contents.
        std::ofstream(outside + "/victim.db") << "another program's file\n";
        std::ofstream(outside + "/victim.key") << std::string(32, 'k');
        std::ofstream(outside + "/victim.txt") << "not a profile\n";
    }

    // A saved game worth keeping: 777 credits.
    void Prepare() {
        // Starting from nothing keeps the cases apart. remove_all deletes a link left by the case
        // before, not the file it points to.
        fs::remove_all(data);
        // The short first run creates the game's files; prefs set then puts the known credits into
        // them.
        ASSERT_EQ(Run({"--headless", "--frames", "2"}).exitCode, 0);
        ASSERT_EQ(Run({"prefs", "set", "Credit", "777"}).exitCode, 0);
    }

    // words is taken by value, so the added option never reaches the caller's list. asNobody has
    // an effect only under root; any other user is already bound by file modes and runs the built
    // program as is.
    Outcome Run(std::vector<std::string> words, bool asNobody = false) {
        words.insert(words.end(), {"--data-dir", data});
        if (asNobody && ::getuid() == 0) return RunVelmora(words, work, &AsNobody, NobodyProgram());
        return RunVelmora(words, work);
    }
    // Hands the whole work folder to nobody, as if nobody had made it.
    void GiveToNobody() {
        // lchown changes a link's own owner and leaves its target alone. The files in outside
        // change hands as well, so a run as nobody would be able to write them if it followed a
        // link.
        for (const auto& e : fs::recursive_directory_iterator(work.path()))
            ::lchown(e.path().c_str(), kNobody, kNobody);
        ::lchown(work.path().c_str(), kNobody, kNobody);
    }
    // A spin and a dump of the screen at its end.
    Outcome Play(bool asNobody = false, std::vector<std::string> extra = {}) {
        // The temporary stream closes at the end of the statement, so the script is complete on
        // disk before the program starts. The tap comes at 10 and the dump at 399, which leaves
        // the spin nearly the whole run to settle.
        std::ofstream(work / "spin.txt")
            << "10 tap 220 -377\n399 dump " << (work / "tree.json") << "\n";
        // The fixed seed gives each call the same spin.
        std::vector<std::string> words = {
            "--headless",      "--frames", "400",
            "--seed",          "3",        "--script",
            work / "spin.txt", "--sim",    "notifications.permission=deny"};
        words.insert(words.end(), extra.begin(), extra.end());
        return Run(words, asNobody);
    }
    // Cuts the newline that ends the output, so "777\n" becomes "777". A failed prefs get gives
    // "", which the tests read as a key that was not saved. It runs as the test's own user, even
    // after a game run as nobody.
    std::string Pref(const std::string& key) {
        Outcome o = Run({"prefs", "get", key});
        return o.exitCode == 0 ? o.out.substr(0, o.out.size() - 1) : "";
    }
    // Names in the data directory itself, not below it, that carry one of the marks of a file put
    // aside. An empty list means that nothing was moved away.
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
    // Checks the contents of the three victims and also the number of entries, because a file
    // opened through a link could leave a new one beside its target, such as victim.db-wal.
    void ExpectOutsideUntouched() {
        EXPECT_EQ(ReadFile(outside + "/victim.db"), "another program's file\n");
        EXPECT_EQ(ReadFile(outside + "/victim.key"), std::string(32, 'k'));
        EXPECT_EQ(ReadFile(outside + "/victim.txt"), "not a profile\n");
        size_t files = 0;
        for (const auto& e : fs::directory_iterator(outside))
            files += bool(e.path().filename().string().size());
        EXPECT_EQ(files, 3u) << "nothing new outside the data directory";
    }
    // Reads the dump of the latest Play, so it is of use only after one. The dump lies in the work
    // folder and not in data, so a fault in data does not stop it from being written.
    bool Sees(const std::string& text) {
        return ReadFile(work / "tree.json").find(text) != std::string::npos;
    }
};

// A fault that keeps the game from writing: it says so once, plays on from what it read, and the
// saved game is the same afterwards.
TEST_F(StorageFaults, UnwritableSaveIsKeptAndThePlayerIsToldOnce) {
    // For each case the order is apply, play, check, undo, play again. The checks on the save have
    // to come before undo, while the fault still holds.
    struct Case {
        const char* what;
        std::function<bool()> apply;  // false: this machine cannot make the fault
        std::function<void()> undo;
        bool asNobody;
    } cases[] = {
        {"read-only file",
         [&] {
             // The save can be read but not written, while its directory still takes new files.
             fs::permissions(data + "/prefs.db", fs::perms(0444));
             return true;
         },
         [&] { fs::permissions(data + "/prefs.db", fs::perms(0600)); }, true},
        {"read-only directory",
         [&] {
             // The reverse of the case before: prefs.db keeps its own mode, but nothing can be
             // created, renamed or removed beside it.
             fs::permissions(data, fs::perms(0555));
             return true;
         },
         [&] { fs::permissions(data, fs::perms(0700)); }, true},
        {"full disk",
         [&] {
             // The small disk is mounted first, then the save is copied onto it and data is
             // pointed there, and only then is the rest filled; a full disk would have no room for
             // the copy. When the mount fails, data has not been changed yet and the case is
             // skipped.
             const std::string disk = work / "disk";
             fs::create_directory(disk);
             if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=512k") != 0) return false;
             fs::copy(data, disk + "/data");
             data = disk + "/data";
             std::ofstream filler(disk + "/filler", std::ios::binary);
             std::string block(65536, 'x');
             // Writes until the disk refuses. 512 KiB is eight blocks of 64 KiB and the save
             // already takes some of it, so the loop ends within eight rounds.
             while (filler.write(block.data(), block.size()))
                 ;
             return true;
         },
         [&] { fs::remove(work / "disk/filler"); }, false},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The full-disk case points data at its own mount, so each case sets the path again before
        // Prepare empties it.
        data = work / "data";
        Prepare();
        // Root writes through any mode: the faults made by modes need another user.
        if (c.asNobody && ::getuid() == 0) {
            if (const std::string why = NoOtherUser(); !why.empty()) {
                std::printf("skipped %s: %s\n", c.what, why.c_str());
                continue;
            }
            // Prepare ran as root and left files owned by root. They change hands before the fault
            // is applied, so that the modes bind their owner.
            GiveToNobody();
        }
        if (!c.apply()) {
            std::printf("skipped %s: cannot mount a small disk here\n", c.what);
            continue;
        }
        Outcome o = Play(c.asNobody);
        EXPECT_EQ(o.exitCode, 0) << o.err;
        EXPECT_EQ(Count(o.err, kCannotSave), 1u) << o.err;
        EXPECT_TRUE(Sees(kCannotSave)) << "the alert is on screen";
        // Only the leading 77 is matched, because the spin may change the last digit: 776 and 779
        // both pass.
        EXPECT_TRUE(Sees("\"text\": {\"text\": \"77")) << "the credits read from the save";
        EXPECT_EQ(Pref("Credit"), "777") << "the save is as it was";
        // Prepare plays no spin, so a count here would mean that the spin just played had reached
        // the disk.
        EXPECT_EQ(Pref("PlayCount"), "");
        EXPECT_TRUE(Aside().empty());
        c.undo();
        Outcome again = Play(c.asNobody);
        EXPECT_EQ(again.exitCode, 0) << again.err;
        EXPECT_EQ(Count(again.err, kCannotSave), 0u) << again.err;
        // The count is 1 and not 2, because the spin played under the fault was never saved.
        EXPECT_EQ(Pref("PlayCount"), "1") << "saving works again once the fault is gone";
        // Reached only after a successful mount. MNT_DETACH takes the disk out of the tree even if
        // something still holds it open, so the work folder can be removed.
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
             // The link can only be made once the name is free; create_symlink throws on a name
             // already taken.
             fs::remove(data + "/prefs.db");
             fs::create_symlink(outside + "/victim.db", data + "/prefs.db");
         },
         [&](const Outcome& o) {
             EXPECT_NE(o.err.find("is not a plain file"), std::string::npos) << o.err;
             // symlink_status looks at the name itself. Plain is_regular_file would follow a link
             // and accept one that points to a regular file.
             EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data + "/prefs.db")));
             EXPECT_EQ(Aside().size(), 1u);
         }},
        {"prefs.db-wal is a link",
         [&] { fs::create_symlink(outside + "/victim.db", data + "/prefs.db-wal"); },
         [&](const Outcome&) {
             EXPECT_EQ(Pref("PlayCount"), "1") << "the spin was saved beside the link";
             EXPECT_EQ(Aside().size(), 1u);
         }},
        {"device.key is a link, no game saved yet",
         [&] {
             // The save goes along with its key, so that a fresh key locks nobody out. The same
             // link beside a kept save must end differently, as
             // FilesTheGameCannotControlAreKeptAndNeverReplaced shows.
             for (const char* f : {"/prefs.db", "/prefs.db-wal", "/prefs.db-shm", "/device.key"})
                 fs::remove(data + f);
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
             // Opening a pipe for reading normally waits for a writer, and here there is none: a
             // plain open would hang the start.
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
             // The spin has changed the credits, so the check asks only that the save can be read
             // and not for 777.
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
             // Two traps at once: reading the record could block on the pipe, and writing a new
             // one through the temporary name could land in victim.txt.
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
        // The click at 300 leaves 40 frames for the sign-in and the writing of the profile.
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

// A linked home, as image-based desktops have: the game saves and reads through it.
TEST_F(StorageFaults, SaveIsKeptThroughALinkedParentFolder) {
    // Only the parent of the data directory is a link here, and the data directory does not exist
    // yet: the first run in Prepare creates it through the link.
    fs::create_directory(work / "real");
    fs::create_directory_symlink(work / "real", work / "home");
    data = work / "home/velmora";
    Prepare();
    EXPECT_EQ(Pref("Credit"), "777");
    Outcome o = Play();
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(Count(o.err, kCannotSave), 0u) << o.err;
    EXPECT_TRUE(Sees("\"text\": {\"text\": \"77")) << "the credits read from the save";
    EXPECT_EQ(Pref("PlayCount"), "1");
    // Looked up by the real path, which proves that the link was followed and not replaced by a
    // folder of its own.
    EXPECT_TRUE(fs::is_regular_file(work / "real/velmora/prefs.db"));
}

// Holds a data directory's lock the way a running game does, in a process of its own, until
// Release.
struct LockHolder {
    // Above zero only while the child holds the lock; -1 before the start, after a failure and
    // after Release.
    pid_t pid = -1;
    int release[2] = {-1, -1};
    // Returns once the child has reported, so afterwards either the lock is held or Holds() is
    // false. The child sends 1 for a lock taken and 0 for a failure, then sleeps in read until
    // Release writes a byte. flock waits for a lock held elsewhere, so no game may be running on
    // the directory when a holder is made.
    explicit LockHolder(const std::string& dataDir) {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            // Opened in the child only, so programs the test starts later do not inherit the
            // descriptor. Reading rights are enough for flock.
            const int fd = ::open((dataDir + "/velmora.lock").c_str(), O_RDONLY | O_CREAT, 0600);
            char c = fd >= 0 && ::flock(fd, LOCK_EX) == 0;
            (void)!::write(ready[1], &c, 1);
            (void)!::read(release[0], &c, 1);
            ::_exit(0);
        }
        char held = 0;
        if (::read(ready[0], &held, 1) != 1 || !held) Release();
        ::close(ready[0]);
        ::close(ready[1]);
    }
    bool Holds() const { return pid > 0; }
    // Wakes the child and waits for its end, since the system drops the lock when the descriptor
    // closes. The directory is therefore free when this returns. A second call does nothing.
    void Release() {
        if (pid <= 0) return;
        (void)!::write(release[1], "x", 1);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }
    // Also frees the lock when a failed ASSERT leaves the test early.
    ~LockHolder() {
        Release();
        ::close(release[0]);
        ::close(release[1]);
    }
};

// One game at a time on a data directory: a second copy and prefs set refuse while it runs;
// reading the saved game does not need it to stop.
TEST_F(StorageFaults, SecondCopyOnOneDataDirectoryIsRefused) {
    LockHolder holder(data);
    ASSERT_TRUE(holder.Holds());

    // Both this run and the prefs set below must fail while the holder lives; neither may leave a
    // trace in the save.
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

    holder.Release();
    EXPECT_EQ(Run({"prefs", "set", "Credit", "5000"}).exitCode, 0);
    EXPECT_EQ(Pref("Credit"), "5000");
    Outcome last = Play();
    EXPECT_EQ(last.exitCode, 0);
    // Only the last run counts: the refused copy saved no spin.
    EXPECT_EQ(Pref("PlayCount"), "1");
}

// A key, a lock or a profile in the data directory that the game cannot read, tighten or follow
// (another user's, a link, a folder) is never replaced while the save it belongs to is kept: the
// game says so, and a second copy is still kept out or nothing starts.
TEST_F(StorageFaults, FilesTheGameCannotControlAreKeptAndNeverReplaced) {
    const std::string profile = "velmora-gameservices 1\nsigned_in=true\nplayer=Ana\n";
    // Prepare empties the directory and so brings a new key each time. The cases hold this
    // variable by reference and see the value read for their own round.
    std::string key;  // the saved game's own key, read as each case starts
    // Gives a file to root with the wanted mode, so that nobody can neither change its mode nor
    // replace its contents. Changing the owner needs root, which the cases using it have.
    auto toRoot = [](const std::string& path, unsigned mode) {
        ::lchown(path.c_str(), 0, 0);
        ::chmod(path.c_str(), mode);
    };
    struct Case {
        const char* what;
        bool asNobody;
        std::function<void()> apply;
        std::function<void(const Outcome&)> check;
    } cases[] = {
        {"device.key is a link", false,
         [&] {
             // prefs.db stays this time. A new key could not open it, so the game has to leave the
             // link in place and play without saving.
             fs::remove(data + "/device.key");
             fs::create_symlink(outside + "/victim.key", data + "/device.key");
         },
         [&](const Outcome& o) {
             EXPECT_EQ(o.exitCode, 0) << o.err;
             EXPECT_NE(o.err.find("is a link, never followed"), std::string::npos) << o.err;
             EXPECT_EQ(Count(o.err, kCannotSave), 1u) << o.err;
             EXPECT_TRUE(fs::is_symlink(data + "/device.key"));
             // Removes the link, not its target, and puts the saved key back under the same name
             // with its private mode.
             fs::remove(data + "/device.key");
             std::ofstream(data + "/device.key", std::ios::binary) << key;
             fs::permissions(data + "/device.key", fs::perms(0600));
             EXPECT_EQ(Pref("Credit"), "777") << "the key put back opens the untouched save";
         }},
        {"device.key is another user's and others may read it", true,
         [&] { toRoot(data + "/device.key", 0644); },
         [&](const Outcome& o) {
             // Nobody may read this key but, not being its owner, cannot tighten its mode. The
             // game runs on without saving, and the 777 below shows that the spin was not written.
             EXPECT_EQ(o.exitCode, 0) << o.err;
             EXPECT_NE(o.err.find("cannot be made private"), std::string::npos) << o.err;
             EXPECT_EQ(Count(o.err, kCannotSave), 1u) << o.err;
             EXPECT_EQ(ReadFile(data + "/device.key"), key);
             EXPECT_EQ(Pref("Credit"), "777");
             ::lchown((data + "/device.key").c_str(), kNobody, kNobody);
         }},
        {"velmora.lock is a folder", false,
         [&] {
             fs::remove(data + "/velmora.lock");
             fs::create_directory(data + "/velmora.lock");
         },
         [&](const Outcome& o) {
             EXPECT_EQ(o.exitCode, 0) << o.err;
             EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data + "/velmora.lock")));
             EXPECT_EQ(Aside().size(), 1u) << "the folder is put aside";
             EXPECT_EQ(Pref("PlayCount"), "1");
             // The check after each case expects nothing put aside, so the folder set aside on
             // purpose is removed first.
             fs::remove_all(data + "/" + Aside().at(0));
         }},
        {"velmora.lock is another user's and others may read it", true,
         [&] { toRoot(data + "/velmora.lock", 0644); },
         [&](const Outcome& o) {
             EXPECT_EQ(o.exitCode, 0) << o.err;
             // The holder runs as the test's own user and the second copy as nobody; they meet on
             // the same file because mode 0644 lets nobody open it for reading.
             LockHolder holder(data);
             ASSERT_TRUE(holder.Holds());
             Outcome second = Play(true);
             EXPECT_EQ(second.exitCode, 1) << "the lock still keeps a second copy out";
             EXPECT_NE(second.err.find("already running"), std::string::npos) << second.err;
         }},
        {"velmora.lock is another user's and private", true,
         [&] { toRoot(data + "/velmora.lock", 0600); },
         [&](const Outcome& o) {
             // With mode 0600 nobody cannot even open the file, so no lock can be had. A game that
             // started anyway could run beside another one, hence the refusal.
             EXPECT_EQ(o.exitCode, 1);
             EXPECT_NE(o.err.find("cannot lock"), std::string::npos) << o.err;
             EXPECT_NE(o.err.find("not starting"), std::string::npos) << o.err;
             EXPECT_EQ(Pref("Credit"), "777");
             ::lchown((data + "/velmora.lock").c_str(), kNobody, kNobody);
         }},
        {"the profile is another user's and private", true,
         [&] {
             std::ofstream(data + "/gameservices.txt") << profile;
             toRoot(data + "/gameservices.txt", 0600);
         },
         [&](const Outcome& o) {
             EXPECT_EQ(o.exitCode, 0) << o.err;
             EXPECT_NE(o.err.find("cannot read " + data + "/gameservices.txt"), std::string::npos)
                 << o.err;
             EXPECT_EQ(ReadFile(data + "/gameservices.txt"), profile) << "kept as it was";
             fs::remove(data + "/gameservices.txt");
         }},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        Prepare();
        key = ReadFile(data + "/device.key");
        if (c.asNobody) {
            // Asked without looking at the user first, unlike in the test of unwritable saves:
            // these cases need a file that belongs to someone else, which only root can arrange.
            if (const std::string why = NoOtherUser(); !why.empty()) {
                std::printf("skipped %s: %s\n", c.what, why.c_str());
                continue;
            }
            // Has to come before apply. Afterwards it would hand the file that toRoot gave to root
            // back to nobody and undo the fault.
            GiveToNobody();
        }
        c.apply();
        // The spin, then the leaderboard button signs in and would write the profile.
        std::ofstream(work / "spin.txt") << "10 tap 220 -377\n300 click _canvas/GameView/#4/#3\n";
        Outcome o =
            Run({"--headless", "--frames", "340", "--seed", "3", "--script", work / "spin.txt",
                 "--sim", "gameservices.signin=accept", "--sim", "notifications.permission=deny"},
                c.asNobody);
        EXPECT_EQ(o.signal, 0);
        // The case's own check comes first because it may repair what the fault broke, like
        // putting the key back; the two general checks below rely on that.
        c.check(o);
        EXPECT_NE(Pref("Credit"), "") << "the save is kept and its key still opens it";
        EXPECT_TRUE(Aside().empty()) << "nothing of the save is put aside";
        if (c.asNobody && ::getuid() == 0) GiveToNobody();
    }
    ExpectOutsideUntouched();
}

// prefs list prints one key=value per line, so a stored "5\nWinAll=999999" would show up as a
// second entry. Control characters, an empty key and an overlong value are refused with 2, while
// letters beyond ASCII pass. The list read at the end shows what was really stored.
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
        // Cut to 20 characters, or the value of 70000 digits would flood the trace.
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
