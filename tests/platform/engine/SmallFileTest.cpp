/*
 * Checks reading with a size cap and atomic replacement of small files against a real temporary
 * folder. Both the returned result and the folder's contents are examined, since a failed write
 * must leave the old data and no stray temporary file.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <set>

#include "platform/engine/SmallFile.h"
#include "tests/platform/store/TempDir.h"

using engine::ReadSmallFile;
using engine::SmallFile;
using engine::WriteFileAtomically;
using velmora::testing::ReadFile;
using velmora::testing::TempDir;
using velmora::testing::WriteFile;

namespace {
// Returns a sorted set because directory iteration has no fixed order; comparing whole sets also
// reveals an unexpected leftover.
std::set<std::string> Names(const std::string& dir) {
    std::set<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}
}  // namespace

TEST(SmallFile, ReadsARegularFileWithinTheCapAndRefusesEverythingElse) {
    TempDir dir;
    WriteFile(dir / "fits", std::string(100, 'a'));
    // One byte over the cap of 100, while "fits" is exactly at it: the limit is inclusive.
    WriteFile(dir / "large", std::string(101, 'b'));
    std::filesystem::create_symlink(dir / "fits", dir / "link");
    // A pipe nobody writes to: opening or reading it must not block.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder");

    struct Case {
        const char* name;
        SmallFile::Status status;
    } cases[] = {
        {"fits", SmallFile::Status::Ok},       {"large", SmallFile::Status::Bad},
        {"link", SmallFile::Status::Unopened}, {"pipe", SmallFile::Status::Bad},
        {"folder", SmallFile::Status::Bad},    {"absent", SmallFile::Status::Missing},
    };
    for (const Case& c : cases) {
        SmallFile f = ReadSmallFile(dir / c.name, 100);
        EXPECT_EQ(f.status, c.status) << c.name;
        // A refused file gives no partial text, so "large" yields an empty string and not its
        // first 100 bytes.
        EXPECT_EQ(f.text, c.status == SmallFile::Status::Ok ? std::string(100, 'a') : "") << c.name;
    }
    // The link's target would pass by itself; ELOOP shows that the link is not followed.
    EXPECT_EQ(ReadSmallFile(dir / "link", 100).err, ELOOP);
    EXPECT_EQ(ReadSmallFile(dir / "absent", 100).err, ENOENT);
}

TEST(SmallFile, WriteReplacesTheWholeFileAndLeavesNothingBeside) {
    TempDir dir;
    // The old text is longer than the new one, so overwriting in place without truncating would
    // leave a tail.
    WriteFile(dir / "data", "old and rather longer text");
    EXPECT_TRUE(WriteFileAtomically(dir / "data", "new"));
    EXPECT_EQ(ReadFile(dir / "data"), "new");
    EXPECT_TRUE(WriteFileAtomically(dir / "fresh", ""));
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"data", "fresh"}));
    struct stat st {};
    ASSERT_EQ(::stat((dir / "data").c_str(), &st), 0);
    // The replaced file is readable and writable by its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(SmallFile, FailedWriteKeepsTheOldFileAndRemovesTheTemporary) {
    TempDir dir;
    WriteFile(dir / "data", "old");
    // A write cut short by the file size limit (root ignores permissions, not this).
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the oversized write fail with an error
    // that the function can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = before;
    // Only the soft limit drops, so it can be raised again afterwards. The 64 bytes written below
    // cannot fit in 16.
    tight.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    // The result is kept and checked only after the limit is restored, so that reporting a failure
    // is not itself cut short.
    bool wrote = WriteFileAtomically(dir / "data", std::string(64, 'n'));
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(wrote);
    EXPECT_EQ(ReadFile(dir / "data"), "old");
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"data"}));

    // A folder in the file's place cannot be renamed over.
    std::filesystem::create_directory(dir / "folder");
    WriteFile(dir / "folder/inside", "kept");
    EXPECT_FALSE(WriteFileAtomically(dir / "folder", "text"));
    EXPECT_EQ(ReadFile(dir / "folder/inside"), "kept");
    // The failed rename must also clean up: only the two original entries remain.
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"data", "folder"}));
}
