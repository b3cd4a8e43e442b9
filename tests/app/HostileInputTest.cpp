// Numbers and script lines as an attacker or a careless hand writes them: each is refused when
// it is read, with the option or the line named, never with an abort or a silent success.
#include <gtest/gtest.h>

#include <fstream>

#include "Program.h"

namespace velmora::testing {
namespace {

// Each test runs the program through RunVelmora and judges it from outside, by its exit code, the
// signal that ended it and what it printed. The files of a test live under one temporary folder.
struct HostileInput : ::testing::Test {
    TempDir work;
    // The same folder for each run within a test, so a later run can read what an earlier one
    // saved, as the spin tap test does with PlayCount.
    std::string Data() const { return work / "data"; }
    // Writes over the same file at each call, so a script must have been run before the next one
    // is made. The stream is a temporary that closes at the end of its statement, which puts the
    // text on disk before the path is returned.
    std::string Script(const std::string& text) {
        std::ofstream(work / "script.txt") << text;
        return work / "script.txt";
    }
};

TEST_F(HostileInput, BadScriptLinesStopTheRunNamingTheLine) {
    struct Case {
        const char* lines;
        // In these rows 2 means the script was refused as written, and 1 that a well-formed step
        // could not be carried out. The path that cannot be written gives 1 when its step is
        // reached, but 0 when a quit at frame 3 comes before it.
        int exitCode;
        const char* said;  // after "script.txt:"
    } cases[] = {
        {"# a comment\n5 tap abc def\n", 2, "2: tap takes X Y"},
        {"5 tap 1e40 5\n", 2, "1: tap takes X Y"},
        {"5 tap nan 3\n", 2, "1: tap takes X Y"},
        {"5 tap inf -inf\n", 2, "1: tap takes X Y"},
        {"5 tap 1\n", 2, "1: tap takes X Y"},
        {"5 tap 1 2 3\n", 2, "1: tap takes X Y"},
        {"5 clock +\n", 2, "1: clock takes +SECONDS"},
        {"5 clock +abc\n", 2, "1: clock takes +SECONDS"},
        {"5 clock +1e39\n", 2, "1: clock takes +SECONDS"},
        {"5 clock +nan\n", 2, "1: clock takes +SECONDS"},
        {"5 clock +-3\n", 2, "1: clock takes +SECONDS"},
        {"5 clock 60\n", 2, "1: clock takes +SECONDS"},
        {"abc tap 1 2\n", 2, "1: a step starts with its frame number"},
        {"-3 quit\n", 2, "1: a step starts with its frame number"},
        {"99999999999999999999 quit\n", 2, "1: a step starts with its frame number"},
        {"5 jump\n", 2, "1: unknown command \"jump\""},
        {"5 pause now\n", 2, "1: pause takes no argument"},
        {"5 click\n", 2, "1: click needs an argument"},
        {"5 key space\n", 2, "1: key takes one of Space, Return, Keypad Enter, M, B, P, Escape"},
        {"5 pad jump\n", 2, "1: pad takes one of a, b, x, y, start, back, dpup"},
        {"5 pad a\n", 2, "1: a pad step needs --virtual-pad"},
        {"1 quit\n40 quit\n", 2, "2: frame 40 comes after the last frame, 30"},
        {"5 click _canvas/No Such Node\n", 1, "1: no node _canvas/No Such Node"},
        {"5 press _canvas/#99\n", 1, "1: no node _canvas/#99"},
        {"5 release _canvas/GameView/#999\n", 1, "1: no node"},
        {"3 quit\n5 screenshot /no/such/dir/x.png\n", 0, nullptr},  // quit ends the run first
        {"5 screenshot /no/such/dir/x.png\n", 1, "1: cannot write /no/such/dir/x.png"},
        {"5 dump /no/such/dir/x.json\n", 1, "1: cannot write /no/such/dir/x.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        const std::string script = Script(c.lines);
        Outcome o = RunVelmora(
            {"--headless", "--frames", "30", "--data-dir", Data(), "--script", script}, work);
        // A signal of 0 tells an orderly exit from an abort or a crash.
        EXPECT_EQ(o.signal, 0) << o.err;
        EXPECT_EQ(o.exitCode, c.exitCode) << o.err;
        // The row that ends normally has no message, and a null pointer must not be appended to
        // the string.
        if (c.said) {
            EXPECT_NE(o.err.find(script + ":" + c.said), std::string::npos) << o.err;
        }
    }
}

// A script may hold 4 MiB; one byte more is refused before the game starts, naming the limit.
TEST_F(HostileInput, AScriptOverFourMiBIsRefusedNamingTheLimit) {
    // One '#', 62 'x' and a newline make 64 bytes, so 65536 lines fill 4 MiB (4194304 bytes)
    // exactly. They are all comments, so the full script holds no step that could fail.
    const std::string line = "#" + std::string(62, 'x') + "\n";
    std::string full;
    for (size_t i = 0; i < (size_t(4) << 20) / line.size(); ++i)
        full += line;
    ASSERT_EQ(full.size(), size_t(4) << 20);
    struct Case {
        std::string text;
        int exitCode;
    } cases[] = {{full, 0}, {full + "\n", 2}};
    for (const Case& c : cases) {
        // Traces the size, as the text itself would put 4 MiB into a failure message.
        SCOPED_TRACE(c.text.size());
        const std::string script = Script(c.text);
        Outcome o = RunVelmora(
            {"--headless", "--frames", "3", "--data-dir", Data(), "--script", script}, work);
        EXPECT_EQ(o.exitCode, c.exitCode) << o.err;
        if (c.exitCode != 0) {
            EXPECT_NE(o.err.find(script + " is larger than 4 MiB"), std::string::npos) << o.err;
        }
    }
}

TEST_F(HostileInput, BadNumbersOnTheCommandLineAreRefusedNamingTheOption) {
    // An existing folder: as a script it is refused for not being a file, and with "/missing"
    // added it names a folder that does not exist.
    const std::string dir = work.path();
    struct Case {
        std::vector<std::string> words;
        const char* said;
    } cases[] = {
        {{"--screen", "30000x30000"}, "--screen: takes WxH"},
        {{"--screen", "nanxnan"}, "--screen: takes WxH"},
        {{"--screen", "0x100"}, "--screen: takes WxH"},
        {{"--safe-area", "0,0,20000,40000"}, "--safe-area: takes X,Y,W,H"},
        {{"--safe-area", "nan,0,100,100"}, "--safe-area: takes X,Y,W,H"},
        {{"--screen", "720x1280", "--safe-area", "0,0,1080,1920"}, "--safe-area must lie inside"},
        {{"--dpi", "nan"}, "--dpi: takes a number"},
        {{"--dpi", "inf"}, "--dpi: takes a number"},
        {{"--frames", "1e9"}, "--frames: takes a whole number"},
        {{"--utc", "2262-04-11T23:47:16Z"}, "--utc: takes a UTC time from 1970 to 2199"},
        {{"--utc", "2026-13-01T00:00:00Z"}, "--utc: takes a UTC time"},
        {{"--sim", "gameservices.bogus=1"}, "--sim: unknown key gameservices.bogus"},
        {{"--sim", "gameservices.signin=nan"}, "--sim: gameservices.signin takes"},
        {{"--data-dir", ""}, "--data-dir: takes a value that is not empty"},
        {{"--script", dir}, "--script: names no file"},
        {{"--resources", dir + "/missing"}, "--resources: names no folder"},
        {{"simulate", "--spins", "1", "--credit", "9223372036854775808"}, "--credit: takes"},
        {{"simulate", "--spins", "1e40"}, "--spins: takes a whole number"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words = c.words;
        // The common options go in front of the row's own words, so a row such as "simulate" keeps
        // its arguments together after them. {"--dpi", "nan"} becomes --data-dir, its folder,
        // --frames 3, --headless, --dpi nan.
        words.insert(words.begin(), "--headless");
        // Tests c.words, since words already starts with --headless. An option under test is not
        // given a second time, so the row's value is the only one the program sees.
        if (c.words[0] != "--frames") words.insert(words.begin(), {"--frames", "3"});
        if (c.words[0] != "--data-dir") words.insert(words.begin(), {"--data-dir", Data()});
        SCOPED_TRACE(c.words[0] + " " + (c.words.size() > 1 ? c.words[1] : ""));
        Outcome o = RunVelmora(words, work);
        EXPECT_EQ(o.signal, 0) << o.err;
        EXPECT_EQ(o.exitCode, 2) << o.err;
        EXPECT_NE(o.err.find(c.said), std::string::npos) << o.err;
    }
}

TEST_F(HostileInput, NumbersAtTheirLimitsRunWithoutOverflow) {
    // 9223372036854775807 is the largest signed 64-bit number and is accepted as a credit; one
    // more is refused in the test above.
    Outcome sim = RunVelmora(
        {"simulate", "--spins", "2000", "--seed", "4", "--credit", "9223372036854775807"}, work);
    EXPECT_EQ(sim.exitCode, 0) << sim.err;
    EXPECT_NE(sim.out.find("9223372036854775"), std::string::npos) << sim.out;

    // A clock started late and pushed past the latest time it keeps stops at that line.
    const std::string late = Script("5 clock +1000000000\n");
    // A thousand million seconds are about 31.7 years, which takes June 2199 into 2231, past the
    // last year that --utc accepts. The step is at frame 5, within the 10 frames of the run.
    Outcome clock = RunVelmora({"--headless", "--frames", "10", "--data-dir", Data(), "--utc",
                                "2199-06-01T00:00:00Z", "--script", late},
                               work);
    EXPECT_EQ(clock.exitCode, 2) << clock.err;
    EXPECT_NE(clock.err.find(late + ":1: the clock would pass the latest time"), std::string::npos)
        << clock.err;

    // Reuses the file that late names, so it is written only after that run has ended. The tap
    // lies far outside even the 8192x8192 screen, and the same clock step passes here because the
    // run does not start in 2199.
    const std::string edge = Script("1 tap 100000 -100000\n2 clock +1000000000\n");
    Outcome ok = RunVelmora({"--headless", "--frames", "3", "--data-dir", Data(), "--screen",
                             "8192x8192", "--safe-area", "0,0,8192,8192", "--script", edge},
                            work);
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
}

TEST_F(HostileInput, ASpinTapRightAfterStartIsNotLost) {
    // The silent sign-in's completion waits on the overlay; it must not take the tap.
    const std::string script = Script("2 tap 220 -377\n");
    Outcome o = RunVelmora({"--headless", "--frames", "400", "--seed", "3", "--data-dir", Data(),
                            "--script", script, "--sim", "notifications.permission=deny"},
                           work);
    // An ASSERT, because the count read next means nothing if the run that should have saved it
    // failed.
    ASSERT_EQ(o.exitCode, 0) << o.err;
    // A second run reads the count back from the data folder the first one left; the folder was
    // new, so "1" stands for the single tap in the script.
    Outcome count = RunVelmora({"prefs", "get", "PlayCount", "--data-dir", Data()}, work);
    EXPECT_EQ(count.out, "1\n") << count.err;
}

}  // namespace
}  // namespace velmora::testing
