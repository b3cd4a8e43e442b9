/*
 * Runs the SQLite-backed store against real files and checks both what the store answers and what
 * lies on disk. Most tests open a store in the fixture's temporary directory, close it by leaving
 * a scope or by reset(), then open it again to see what was kept. Between the two, some alter the
 * files behind the store's back: they swap rows, remove the key file or hold a lock. The store's
 * messages are collected line by line, so a test can tell a reported problem from a silent one.
 */
#include <sys/stat.h>

#include "StoreFixture.h"

namespace velmora {
namespace {

using testing::ReadFile;
using testing::WriteFile;

class SqliteStoreTest : public testing::StoreFixture {};

// The mask drops the file type and keeps the permission, setuid, setgid and sticky bits. If stat
// fails, the zeroed struct makes the result 0 and the failure is recorded with the path.
unsigned Mode(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST_F(SqliteStoreTest, KeepsValuesAcrossReopen) {
    {
        // The inner scope destroys this store before the second one opens, so the values below
        // must come from disk.
        auto store = Open();
        // Larger than INT32_MAX, so a value cut to 32 bits on the way would show.
        store->SetLong("credits", 5000000000LL);
        store->SetString("last_spin", "2026-12-23T04:35:23.1234567Z");
        store->Write("gone", "x");
        EXPECT_TRUE(store->Remove("gone"));
    }
    auto store = Open();
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_EQ(store->GetLong("credits", 0), 5000000000LL);
    EXPECT_EQ(store->GetString("last_spin", ""), "2026-12-23T04:35:23.1234567Z");
    EXPECT_EQ(store->Read("gone"), std::nullopt);
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"credits", "last_spin"}));
    EXPECT_TRUE(log.empty()) << log.front();
}

// The folders on the way to the data directory are the player's: a link among them (a linked
// home) or a relative name that SQLite could read as a URI leads the store to the directory named
// and nowhere else, and what it saved is there on the next start.
TEST_F(SqliteStoreTest, DataDirectoryIsReachedThroughLinksAndUriLikeNames) {
    namespace fs = std::filesystem;
    fs::create_directory(dir / "real");
    fs::create_directory_symlink(dir / "real", dir / "home");
    // Relative paths through this link begin with "file:", the prefix by which SQLite recognises a
    // URI.
    fs::create_directory_symlink(dir / "real", dir / "file:home");
    const fs::path cwd = fs::current_path();
    // Two of the cases are relative names, so they resolve against the test's own directory. The
    // old working directory is put back at the end.
    fs::current_path(dir.path());
    // Read as a URI, "?mode=ro" would be a query asking for read-only access and "#x" a fragment
    // to drop. Both must stay part of the directory name. The third case also passes through the
    // link, so its file lands under real.
    struct Case {
        std::string dataDir, lands;
    } cases[] = {
        {dir / "home/velmora", dir / "real/velmora/prefs.db"},
        {"file:rel?mode=ro", dir / "file:rel?mode=ro/prefs.db"},
        {"file:home/velmora#x", dir / "real/velmora#x/prefs.db"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataDir);
        for (int run = 0; run < 3; ++run) {
            auto store = SqlitePreferenceStore::Open(
                c.dataDir, "", [this](const std::string& line) { log.push_back(line); });
            EXPECT_TRUE(store->IsPersistent());
            // Run 0 finds nothing and gets the default 300, then saves 555. Run 1 reads 554 + 1 =
            // 555 and saves 556, which run 2 reads as 554 + 2.
            EXPECT_EQ(store->GetInt("Credit", 300), run == 0 ? 300 : 554 + run);
            store->SetInt("Credit", 555 + run);
            EXPECT_TRUE(store->AllSaved());
        }
        // symlink_status does not follow a link in the last place, so prefs.db itself must be a
        // regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(c.lands)));
    }
    fs::current_path(cwd);
    EXPECT_TRUE(log.empty()) << log.front();
}

// Rows in the file as another reader sees them.
int RowsOnDisk(const std::string& db) {
    sqlite3* c = nullptr;
    // Read-only and without the create flag, so counting cannot bring a missing database into
    // being.
    sqlite3_open_v2(db.c_str(), &c, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(c, "SELECT count(*) FROM prefs", -1, &stmt, nullptr);
    // If the open or the prepare fails, stmt stays null and stepping it gives an error code, so
    // the result is -1 and matches no expected count.
    const int rows = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    sqlite3_close(c);
    return rows;
}

TEST_F(SqliteStoreTest, BatchLandsInOneCommitAndReadsSeeItAtOnce) {
    auto store = Open();
    store->Write("before", "1");
    // Outside a batch the row is committed by the time Write returns, since a second connection
    // already sees it.
    ASSERT_EQ(RowsOnDisk(Db()), 1);
    {
        // Changes made while this object lives are visible through the store at once but reach the
        // file when the outermost batch ends.
        PreferenceStore::Batch outer(*store);
        store->Write("Credit", "299");
        store->Write("before", "2");
        {
            PreferenceStore::Batch inner(*store);
            store->Write("PlayCount", "1");
            EXPECT_TRUE(store->Remove("before"));
        }
        // The one row on disk is still "before", although the store itself already reports it as
        // removed.
        EXPECT_EQ(RowsOnDisk(Db()), 1) << "an inner batch does not commit";
        EXPECT_EQ(store->Read("Credit"), "299");
        EXPECT_EQ(store->Read("before"), std::nullopt);
        EXPECT_EQ(store->Keys(), (std::vector<std::string>{"Credit", "PlayCount"}));
        EXPECT_FALSE(store->AllSaved());
    }
    EXPECT_TRUE(store->AllSaved());
    // One row at the start, plus Credit and PlayCount, less the removed "before", makes two, all
    // landing with the end of outer.
    EXPECT_EQ(RowsOnDisk(Db()), 2);
    store.reset();
    auto again = Open();
    EXPECT_EQ(again->Keys(), (std::vector<std::string>{"Credit", "PlayCount"}));
    EXPECT_EQ(again->Read("PlayCount"), "1");
}

TEST_F(SqliteStoreTest, NoNameOrValueInTheClearOnDisk) {
    const std::pair<std::string, std::string> secrets[] = {
        {"player_credit_balance", "CreditValue-918273645"},
        {"unlocked_machine_name", "GoldenLotusMachine"},
        {"short", "4242424242"},
    };
    // Searches the files of the data directory, side files included, for the plain bytes of the
    // names and values.
    auto scan = [&](const char* when) {
        for (const auto& name : Files()) {
            const std::string bytes = ReadFile(dir / name);
            for (const auto& [key, value] : secrets) {
                EXPECT_EQ(bytes.find(key), std::string::npos) << key << " in " << name << when;
                EXPECT_EQ(bytes.find(value), std::string::npos) << value << " in " << name << when;
            }
        }
    };
    {
        auto store = Open();
        // Writing the same values again gives older copies a chance to linger in free space or in
        // a side file, where the scan would find them.
        for (int round = 0; round < 3; ++round) {
            for (const auto& [key, value] : secrets)
                store->Write(key, value);
        }
        // Scanned before closing as well, because files that exist while the database is open may
        // be gone afterwards.
        scan(" while open");
    }
    scan(" after close");
}

// The ids stay in place while the sealed name and value change rows. The temporary table holds the
// rows as they were, so the second update does not read what the first one wrote; with two rows,
// "the other id" picks exactly one.
TEST_F(SqliteStoreTest, ValueMovedToAnotherRowDoesNotDecrypt) {
    {
        auto store = Open();
        store->Write("coins", "100");
        store->Write("gems", "999999");
    }
    // Both rows take the other's sealed value and name.
    Sql("CREATE TEMP TABLE t AS SELECT * FROM prefs;"
        "UPDATE prefs SET value = (SELECT value FROM t WHERE t.id <> prefs.id),"
        " name = (SELECT name FROM t WHERE t.id <> prefs.id)");
    auto store = Open();
    EXPECT_EQ(store->Read("coins"), std::nullopt);
    // The default -1 comes back rather than 100 or 999999, so the number from the other row is not
    // taken over.
    EXPECT_EQ(store->GetInt("gems", -1), -1);
    EXPECT_TRUE(store->Keys().empty());
    EXPECT_TRUE(Logged("\"coins\""));
    EXPECT_TRUE(Logged("\"gems\""));

    const size_t lines = log.size();
    store->Read("coins");
    EXPECT_EQ(log.size(), lines) << "one report per key";
    // Writing to a key whose row cannot be opened replaces that row, and the key works again.
    store->SetInt("coins", 5);
    EXPECT_EQ(store->GetInt("coins", -1), 5);
}

TEST_F(SqliteStoreTest, MakesPrivateDirectoryAndKeyFile) {
    // None of these three directories exists yet, so opening the store has to create the whole
    // chain.
    const std::string nested = dir / "a/b/data";
    auto store = SqlitePreferenceStore::Open(nested, "", [](const std::string&) {});
    ASSERT_TRUE(store->IsPersistent());
    store->Write("k", "v");
    EXPECT_EQ(Mode(nested), 0700u);
    EXPECT_EQ(Mode(nested + "/device.key"), 0600u);
    EXPECT_EQ(Mode(nested + "/prefs.db"), 0600u);
    EXPECT_EQ(ReadFile(nested + "/device.key").size(), 32u);
}

TEST_F(SqliteStoreTest, UsesTheGivenKeyFileAndKeepsIt) {
    const std::string keyFile = dir / "elsewhere.key";
    {
        auto store = Open(keyFile);
        store->Write("k", "v");
    }
    EXPECT_EQ(Mode(keyFile), 0600u);
    // With a key file named by the caller, no default one appears in the data directory.
    EXPECT_FALSE(std::filesystem::exists(dir / "device.key"));
    const std::string key = ReadFile(keyFile);
    auto store = Open(keyFile);
    EXPECT_EQ(store->Read("k"), "v");
    // Opening a second time reads the key and leaves its bytes unchanged; a new key would make "k"
    // unreadable.
    EXPECT_EQ(ReadFile(keyFile), key);
}

TEST_F(SqliteStoreTest, WrongLengthKeyFileIsMovedAside) {
    // A key is 32 bytes. These are empty, one byte short and one byte long.
    for (const std::string& bad : {std::string(), std::string(31, 'k'), std::string(33, 'k')}) {
        // A new directory for each length, so exactly one file moved aside and one log line can be
        // expected each time.
        testing::TempDir data;
        WriteFile(data / "device.key", bad);
        std::vector<std::string> lines;
        auto store = SqlitePreferenceStore::Open(
            data.path(), "", [&](const std::string& line) { lines.push_back(line); });
        EXPECT_TRUE(store->IsPersistent());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("moved to"), std::string::npos) << lines[0];
        EXPECT_EQ(ReadFile(data / "device.key").size(), 32u);
        int asideCount = 0;
        for (const auto& entry : std::filesystem::directory_iterator(data.path())) {
            if (entry.path().filename().string().rfind("device.key.bad-", 0) == 0) {
                ++asideCount;
                // The rejected bytes are kept under the new name rather than thrown away.
                EXPECT_EQ(ReadFile(entry.path().string()), bad);
            }
        }
        EXPECT_EQ(asideCount, 1) << bad.size() << " bytes";
    }
}

TEST_F(SqliteStoreTest, NewDeviceKeyMovesTheOldDatabaseAside) {
    {
        auto store = Open();
        store->Write("coins", "100");
    }
    // Read after the store has closed, so these are the final bytes to compare with the copy moved
    // aside.
    const std::string oldDb = ReadFile(Db());
    // The next open makes a new key, under which the old database cannot be read.
    std::filesystem::remove(dir / "device.key");
    auto store = Open();
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_EQ(store->Read("coins"), std::nullopt);
    EXPECT_TRUE(Logged("another device key"));
    const auto aside = Files("prefs.db.damaged-");
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(ReadFile(dir / aside[0]), oldDb);
    store->Write("coins", "7");
    EXPECT_EQ(store->Read("coins"), "7");
}

TEST_F(SqliteStoreTest, FallsBackToMemoryWhenNothingCanBeKept) {
    // A regular file stands where the data directory should be, so nothing can be created below
    // it.
    const std::string notADir = dir / "file";
    WriteFile(notADir, "x");
    std::vector<std::string> lines;
    auto store =
        SqlitePreferenceStore::Open(notADir, "", [&](const std::string& l) { lines.push_back(l); });
    EXPECT_FALSE(store->IsPersistent());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("memory"), std::string::npos) << lines[0];
    store->SetInt("coins", 3);
    EXPECT_EQ(store->GetInt("coins", 0), 3);
    EXPECT_EQ(store->Keys(), std::vector<std::string>{"coins"});
    EXPECT_TRUE(store->Remove("coins"));
    EXPECT_EQ(ReadFile(notADir), "x");
}

TEST_F(SqliteStoreTest, LockedDatabaseIsLeftAloneAndTheGameGoesOn) {
    {
        auto store = Open();
        store->Write("coins", "100");
    }
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(Db().c_str(), &holder), SQLITE_OK);
    // Takes SQLite's write lock without changing data. Other connections cannot write until the
    // ROLLBACK.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        auto store = Open();
        EXPECT_FALSE(store->IsPersistent());
        EXPECT_TRUE(Logged("memory"));
        store->Write("coins", "5");
        EXPECT_EQ(store->Read("coins"), "5");
    }
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_TRUE(Files("prefs.db.damaged").empty());
    // The "5" written during the lock lived in memory alone and went with that store; the file
    // still has the value from before.
    EXPECT_EQ(Open()->Read("coins"), "100");
}

}  // namespace
}  // namespace velmora
