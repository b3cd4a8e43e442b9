/*
 * Checks which links may be opened and that an accepted one reaches the browser unchanged by any
 * shell. Translate turns a link into the web address to open, or into an empty string to refuse
 * it, and is tested directly against a table. The fixture tests go on to Open, which starts the
 * real xdg-open with a script standing in as the browser. That script leaves one file per run in a
 * temporary folder, where WaitForRuns collects them, while log messages are gathered in a string.
 */
#include "platform/web/ExecUrlOpener.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/DebugLog.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Reads the whole file unchanged; one that can't be opened gives an empty string.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Points xdg-open at a recording browser: each run leaves one file "argc=N" + "arg=..." lines.
class ExecUrlOpenerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the X's in place, so it needs a writable string, which afterwards
        // holds the real folder name.
        std::string pattern = (fs::temp_directory_path() / "velmora-web-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::path script = dir_ / "browser.sh";
        // The shell's process id in $$ gives each run a file of its own. The text is written to a
        // .part file and then renamed to .txt, so a reader never finds a half-written record. The
        // stream is a temporary that closes at the end of the statement, before anything tries to
        // run the script.
        std::ofstream(script) << "#!/bin/sh\n"
                                 "out=\""
                              << dir_.string()
                              << "/opened-$$\"\n"
                                 "{ printf 'argc=%s\\n' \"$#\"; for a in \"$@\"; do "
                                 "printf 'arg=%s\\n' \"$a\"; done; } > \"$out.part\"\n"
                                 "mv \"$out.part\" \"$out.txt\"\n";
        fs::permissions(script, fs::perms::owner_all);
        Save("BROWSER", script.string());
        Save("PATH", "/usr/bin:/bin");
        // Without a desktop session xdg-open falls back to $BROWSER.
        for (const char* name :
             {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "DE", "KDE_FULL_SESSION",
              "GNOME_DESKTOP_SESSION_ID", "DESKTOP_SESSION", "XDG_SESSION_DESKTOP"})
            Save(name, std::nullopt);
        // The sink holds a pointer to this fixture, so TearDown has to take it out before the
        // object goes.
        engine::SetLogSink([this](bool, const std::string& m) { log_ += m + "\n"; });
    }
    void TearDown() override {
        engine::SetLogSink(nullptr);
        for (auto& [name, value] : saved_)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
        // The error code overload doesn't throw, so trouble with deleting the folder can't fail a
        // test.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    void Save(const std::string& name, std::optional<std::string> value) {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    }

    // The one real child process of the suite: wait for it, but only a few seconds.
    std::vector<std::string> WaitForRuns(size_t count) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::vector<std::string> runs;
        while (std::chrono::steady_clock::now() < deadline) {
            // Every pass reads the folder again from the start, so a run seen earlier isn't
            // counted twice. Results come in directory order, which is unspecified, so a caller
            // expecting several must sort them.
            runs.clear();
            for (auto& e : fs::directory_iterator(dir_))
                if (e.path().extension() == ".txt") runs.push_back(Slurp(e.path()));
            if (runs.size() >= count) return runs;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ADD_FAILURE() << "the browser ran " << runs.size() << " times within 5 s, expected "
                      << count;
        return runs;
    }

    // Holds the browser script and its records, plus whatever a test adds.
    fs::path dir_;
    std::string log_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

struct Case {
    const char* link;
    const char* opened;  // "" when refused
};

const Case kTranslations[] = {
    {"https://example.com/", "https://example.com/"},
    {"http://example.com/a?b=c&d=e", "http://example.com/a?b=c&d=e"},
    {"HTTPS://Example.com/Path", "https://Example.com/Path"},
    {"market://details?id=com.quillmere.velmora",
     "https://play.google.com/store/apps/details?id=com.quillmere.velmora"},
    {"Market://details?id=x", "https://play.google.com/store/apps/details?id=x"},
    {"market://search?q=quillmere", "https://play.google.com/store/search?q=quillmere&c=apps"},
    {"market://search?q=pub:Quillmere",
     "https://play.google.com/store/search?q=pub:Quillmere&c=apps"},
    {"market://details?id=", ""},
    {"market://search?q=", ""},
    {"market://other", ""},
    {"market://", ""},
    {"https://", ""},
    {"https:example.com", ""},
    {"file:///etc/passwd", ""},
    {"smb://host/share", ""},
    {"javascript:alert(1)", ""},
    {"javascript://%0aalert(1)", ""},
    {"ftp://example.com/", ""},
    {"-https://example.com", ""},
    {"--help", ""},
    {";rm -rf ~", ""},
    {"https://example.com/;rm -rf ~", ""},
    {"$(id)", ""},
    {"`id`", ""},
    {"https://example.com/\nhttps://evil.example", ""},
    {"https://example.com/\r", ""},
    {"https://example.com/\tx", ""},
    {"https://example.com/a b", ""},
    {"", ""},
};

TEST(ExecUrlOpenerTranslate, AcceptsWebAndStoreLinksOnly) {
    for (const Case& c : kTranslations)
        EXPECT_EQ(ExecUrlOpener::Translate(c.link), c.opened) << "link: " << c.link;
    EXPECT_EQ(ExecUrlOpener::Translate(std::string("https://a\0b", 11)), "");
}

TEST(ExecUrlOpenerTranslate, CapsTheLength) {
    std::string base = "https://example.com/";
    // Pads the 20 characters of base to exactly kMaxLength, the longest link accepted; one more
    // letter is refused.
    std::string longest = base + std::string(ExecUrlOpener::kMaxLength - base.size(), 'a');
    EXPECT_EQ(ExecUrlOpener::Translate(longest), longest);
    EXPECT_EQ(ExecUrlOpener::Translate(longest + "a"), "");
}

TEST_F(ExecUrlOpenerTest, StartsXdgOpenWithExactlyTheLink) {
    // The first link is full of characters a shell would act on; the second has to be translated
    // before it is opened.
    const std::vector<std::string> links = {
        "https://example.com/?q=$(id)&r=`id`;x|y>z'\"",
        "market://search?q=quillmere",
    };
    for (const auto& link : links)
        EXPECT_TRUE(ExecUrlOpener().Open(link)) << link;
    // Open returns without waiting for the browser, so the runs may finish in either order.
    // Sorting puts example.com ahead of play.google.com.
    auto runs = WaitForRuns(links.size());
    std::sort(runs.begin(), runs.end());
    ASSERT_EQ(runs.size(), 2u);
    // Shell characters arrive as they are: no shell stood in between.
    EXPECT_EQ(runs[0], "argc=1\narg=https://example.com/?q=$(id)&r=`id`;x|y>z'\"\n");
    EXPECT_EQ(runs[1], "argc=1\narg=https://play.google.com/store/search?q=quillmere&c=apps\n");
    // Nothing is left for the game to reap.
    errno = 0;
    // ECHILD means this process has no children at all, neither running nor waiting to be reaped,
    // although two openers were started.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(ExecUrlOpenerTest, HostileLinksStartNothing) {
    ExecUrlOpener opener;
    for (const Case& c : kTranslations) {
        if (*c.opened == '\0') {
            EXPECT_FALSE(opener.Open(c.link)) << c.link;
        }
    }
    EXPECT_FALSE(opener.Open(std::string(3000, 'a')));
    EXPECT_NE(log_.find("refused"), std::string::npos);
    // A last good link: once it has run, any earlier start would have shown up too.
    ASSERT_TRUE(opener.Open("https://example.com/sentinel"));
    // Returns once there is at least one run, so the exact count is checked separately: an extra
    // record would come from a link that should have been refused.
    auto runs = WaitForRuns(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], "argc=1\narg=https://example.com/sentinel\n");
}

TEST_F(ExecUrlOpenerTest, MissingOpenerIsLoggedAndStartsNothing) {
    EXPECT_FALSE(ExecUrlOpener("velmora-no-such-opener").Open("https://example.com/"));
    EXPECT_NE(log_.find("velmora-no-such-opener"), std::string::npos);
    // This folder exists but has no xdg-open in it, so the search for the default opener comes up
    // empty.
    Save("PATH", dir_.string());
    EXPECT_FALSE(ExecUrlOpener().Open("https://example.com/"));
    EXPECT_NE(log_.find("no xdg-open"), std::string::npos);
}

// A shell reads an empty or relative PATH entry as the working folder; the opener never does.
TEST_F(ExecUrlOpenerTest, AnEmptyOrRelativePathEntryNeverRunsTheWorkingFolder) {
    fs::create_directory(dir_ / "bin");
    // Two decoys: the first would be found through an empty entry or ".", the second through
    // "bin". Either would leave ran.txt behind if it were started.
    for (const char* file : {"xdg-open", "bin/xdg-open"}) {
        std::ofstream(dir_ / file) << "#!/bin/sh\n: > \"" << dir_.string() << "/ran.txt\"\n";
        fs::permissions(dir_ / file, fs::perms::owner_all);
    }
    const fs::path cwd = fs::current_path();
    // The working folder belongs to the whole process, so it is changed back below, before
    // TearDown deletes this one. The check in the loop is an EXPECT, which lets a failing case
    // still get that far.
    fs::current_path(dir_);
    for (const char* path : {"/nonexistent::", "/nonexistent:", ":/nonexistent", ".", "bin"}) {
        SCOPED_TRACE(std::string("PATH=") + path);
        Save("PATH", path);
        EXPECT_FALSE(ExecUrlOpener().Open("https://example.com/"));
    }
    fs::current_path(cwd);
    // The path is absolute, so the check still works after the working folder has been changed
    // back.
    EXPECT_FALSE(fs::exists(dir_ / "ran.txt")) << "an opener in the working folder ran";
}

TEST_F(ExecUrlOpenerTest, RefusedLinksDoNotForgeLogLines) {
    EXPECT_FALSE(ExecUrlOpener().Open("x\nerror: forged"));
    // The sink puts each message on a line of its own. Copying the link as it is would start a new
    // line with "error", which would look like a separate message.
    EXPECT_EQ(log_.find("\nerror"), std::string::npos);
}

}  // namespace
}  // namespace velmora
