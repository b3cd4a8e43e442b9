/*
 * Checks a cache that stores files by name in one private folder, each test working in a TempDir
 * of its own. SafeName turns a name into the file name used on disk, keeping plain names and
 * hashing the rest. The tests compare the cache's own answers with what Listing, stat and ReadFile
 * find on disk. A folder the cache refuses shows through Usable and Error, and Write and Exists
 * then return false.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "../store/TempDir.h"
#include "platform/web/CacheDirectory.h"

namespace {

namespace fs = std::filesystem;
using velmora::CacheDirectory;
using velmora::testing::ReadFile;
using velmora::testing::TempDir;
using velmora::testing::WriteFile;

// Gives bare names, folders included, without going into subfolders. Comparing the whole set makes
// a stray or leftover file fail a test just as a missing one does.
std::set<std::string> Listing(const std::string& dir) {
    std::set<std::string> out;
    for (auto& e : fs::directory_iterator(dir))
        out.insert(e.path().filename().string());
    return out;
}

// A hashed name is "h", 16 lowercase hex digits and the extension, so with ".png" it must be
// exactly 21 characters long. The size test comes first and keeps both substr calls in range.
bool IsHashName(const std::string& safe, const std::string& ext) {
    if (safe.size() != 17 + ext.size() || safe[0] != 'h') return false;
    return safe.substr(17) == ext &&
           safe.substr(1, 16).find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Names as a server might send them. Each is written, read back and listed: the file lands under
// its safe name inside the cache and nowhere else, and no temporary file is left.
TEST(CacheDirectory, KeepsEveryNameInsideTheDirectory) {
    struct Case {
        std::string name;
        std::string safe;  // "" with ext: a hash with that extension
        std::string ext;
    } cases[] = {
        {"comet_garden.png", "comet_garden.png", ""},
        {"Banner-2.JPG", "Banner-2.JPG", ""},
        {"x.png", "x.png", ""},  // what is left of "../../x.png" after its last "/"
        {"..", "", ""},
        {".", "", ""},
        {".hidden.png", "", ".png"},
        {std::string(296, 'a') + ".png", "", ".png"},
        {std::string(100, 'b'), std::string(100, 'b'), ""},
        {std::string(101, 'b'), "", ""},
        {"b\\c.png", "", ".png"},
        {"x.png?v=2", "", ""},
        {"%2e%2e", "", ""},
        {"a\nb.jpeg", "", ".jpeg"},
        {"pic.p/ng", "", ""},
    };
    TempDir tmp;
    CacheDirectory cache(tmp / "cache");
    ASSERT_TRUE(cache.Usable()) << cache.Error();
    for (auto& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 40));
        // The length limit lies between two of the cases: 100 letters stay as they are, 101 become
        // a hash. An extension survives hashing only if it is plain, so ".hidden.png" keeps ".png"
        // while "x.png?v=2" keeps nothing.
        std::string safe = CacheDirectory::SafeName(c.name);
        if (c.safe.empty())
            EXPECT_TRUE(IsHashName(safe, c.ext)) << safe;
        else
            EXPECT_EQ(safe, c.safe);
        EXPECT_EQ(safe, CacheDirectory::SafeName(c.name));  // the same name finds the same file
        std::vector<uint8_t> bytes(c.name.begin(), c.name.end());
        ASSERT_TRUE(cache.Write(c.name, bytes));
        EXPECT_TRUE(cache.Exists(c.name));
        EXPECT_EQ(cache.Read(c.name), bytes);
        // Looks one level above the cache, where a name such as ".." would show up if it were used
        // unchanged.
        EXPECT_EQ(Listing(tmp.path()), std::set<std::string>{"cache"});
        EXPECT_EQ(Listing(tmp / "cache"), std::set<std::string>{safe});
        // The removal also empties the folder for the next case, whose listing must hold one name
        // only.
        EXPECT_TRUE(cache.Remove(c.name));
        EXPECT_FALSE(cache.Exists(c.name));
    }
    // An empty name has no safe form, not even a hash, so nothing can be stored or found under it.
    EXPECT_EQ(CacheDirectory::SafeName(""), "");
    EXPECT_FALSE(cache.Write("", {1}));
    EXPECT_FALSE(cache.Exists(""));
}

TEST(CacheDirectory, ReplacesAFileInOneStep) {
    TempDir tmp;
    CacheDirectory cache(tmp / "cache");
    ASSERT_TRUE(cache.Write("a.png", {1, 2, 3}));
    ASSERT_TRUE(cache.Write("a.png", {4}));
    EXPECT_EQ(cache.Read("a.png"), std::vector<uint8_t>{4});
    struct stat st {};
    ASSERT_EQ(::stat((tmp / "cache/a.png").c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(CacheDirectory, NeverFollowsAPlantedSymlink) {
    TempDir tmp;
    CacheDirectory cache(tmp / "cache");
    WriteFile(tmp / "secret.txt", "keep");
    fs::create_symlink(tmp / "secret.txt", tmp / "cache/evil.png");
    // A folder under a cacheable name must count as absent too: only regular files are entries.
    fs::create_directory(tmp / "cache/dir.png");
    EXPECT_FALSE(cache.Exists("evil.png"));
    EXPECT_FALSE(cache.Read("evil.png"));
    EXPECT_FALSE(cache.Exists("dir.png"));
    EXPECT_FALSE(cache.Read("dir.png"));
    // Writing replaces the link itself; what it pointed at is untouched.
    ASSERT_TRUE(cache.Write("evil.png", {9}));
    EXPECT_EQ(ReadFile(tmp / "secret.txt"), "keep");
    EXPECT_FALSE(fs::is_symlink(tmp / "cache/evil.png"));
    EXPECT_EQ(cache.Read("evil.png"), std::vector<uint8_t>{9});
}

TEST(CacheDirectory, MakesItsFoldersPrivateAndRefusesUnsafeOnes) {
    TempDir tmp;
    {
        // Neither x nor x/y exists yet, so the constructor has to make the whole chain.
        CacheDirectory made(tmp / "x/y/velmora");
        EXPECT_TRUE(made.Usable()) << made.Error();
        struct stat st {};
        ASSERT_EQ(::stat((tmp / "x/y/velmora").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
    fs::create_directory(tmp / "real");
    // Private permissions leave the link itself as the only ground for refusing "link".
    fs::permissions(tmp / "real", fs::perms::owner_all);
    fs::create_directory_symlink(tmp / "real", tmp / "link");
    fs::create_directory(tmp / "shared");
    // Set explicitly because the umask would otherwise take the write bits away from a new folder.
    fs::permissions(tmp / "shared", fs::perms::all);
    WriteFile(tmp / "file", "");
    // Each refusal names its real reason.
    for (auto [name, why] :
         {std::pair{"link", "is a symbolic link"}, std::pair{"shared", "is writable by others"},
          std::pair{"file", "Not a directory"}}) {
        SCOPED_TRACE(name);
        CacheDirectory refused(tmp / name);
        EXPECT_FALSE(refused.Usable());
        EXPECT_NE(refused.Error().find(why), std::string::npos) << refused.Error();
        EXPECT_FALSE(refused.Write("a.png", {1}));
        EXPECT_FALSE(refused.Exists("a.png"));
    }
    // "link" points at this folder, so a write through the refused cache would appear here.
    EXPECT_TRUE(Listing(tmp / "real").empty());
    EXPECT_TRUE(Listing(tmp / "shared").empty());
}

}  // namespace
