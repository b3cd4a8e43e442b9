// Whatever happens to the database file, the store opens, answers and keeps new values.
#include <map>

#include "StoreFixture.h"

namespace velmora {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// SetUp builds a healthy database, closes it and keeps its bytes in pristine. Tests damage copies
// of those bytes, so the damage of one case never carries over into the next.
class DamageTest : public testing::StoreFixture {
  protected:
    void SetUp() override {
        // A fixed device key fixes where each key's row lies, so every flip below hits the same
        // field on every run.
        std::string key(32, '\0');
        // The cast keeps the low eight bits: byte 0 is 11, byte 1 is 48 and byte 7 is 270 - 256 =
        // 14.
        for (size_t i = 0; i < key.size(); ++i)
            key[i] = char(i * 37 + 11);
        WriteFile(dir / "device.key", key);
        std::filesystem::permissions(dir / "device.key", std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::owner_write);
        {
            // The inner scope closes the store before the file is read; until then, values could
            // still lie in the log and be absent from pristine.
            auto store = Open();
            // Gives key0 to key39 the values 0, 7919, 15838 and so on up to 308841; with the long
            // value that makes 41 rows.
            for (int i = 0; i < 40; ++i)
                values["key" + std::to_string(i)] = std::to_string(i * 7919);
            values["long"] = std::string(6000, 'L');  // spills onto overflow pages
            for (const auto& [key, value] : values)
                store->Write(key, value);
        }
        ASSERT_FALSE(std::filesystem::exists(Db() + "-wal")) << "closing folds the log in";
        pristine = ReadFile(Db());
        deviceKey = ReadFile(dir / "device.key");
        // More than three pages, so the cuts at 8192 and at size - 4096 both fall inside the file.
        ASSERT_GT(pristine.size(), 4096u * 3);
    }

    // Opens a copy of the data dir whose database holds bytes.
    void ExpectRecovers(const std::string& bytes, const std::string& what) {
        SCOPED_TRACE(what);
        TempDir data;
        // The copy needs the key its rows were written under.
        WriteFile(data / "device.key", deviceKey);
        WriteFile(data / "prefs.db", bytes);
        std::vector<std::string> lines;
        // Used for both opens, so lines gathers the log of each. If Open throws, store stays null
        // and the caller's assertion ends the case.
        auto open = [&] {
            std::unique_ptr<SqlitePreferenceStore> store;
            EXPECT_NO_THROW(
                store = SqlitePreferenceStore::Open(
                    data.path(), "", [&](const std::string& l) { lines.push_back(l); }));
            return store;
        };
        {
            auto store = open();
            ASSERT_TRUE(store && store->IsPersistent());
            // A value may be lost but must never come back changed, so a read gives either nothing
            // or the exact original.
            size_t missing = 0;
            for (const auto& [key, value] : values) {
                const auto got = store->Read(key);
                if (got) {
                    EXPECT_EQ(*got, value) << key;
                } else {
                    ++missing;
                }
            }
            for (const auto& key : store->Keys())
                EXPECT_TRUE(values.count(key)) << key;
            // A flip may hit bytes that hold no value, so silence is accepted as long as nothing
            // is missing.
            if (missing > 0) {
                EXPECT_FALSE(lines.empty()) << missing << " values lost unreported";
            }
            // One new key and one that may still hold its old value, 0, cover both inserting and
            // replacing after recovery.
            store->Write("after", what);
            store->SetInt("key0", -77);
        }
        bool damaged = false;
        for (const auto& line : lines)
            damaged |= line.find("damaged") != std::string::npos;
        size_t aside = 0;
        for (const auto& entry : std::filesystem::directory_iterator(data.path())) {
            const std::string name = entry.path().filename().string();
            // The -wal and -shm companions share the prefix of the main file and would otherwise
            // be counted as further databases.
            if (name.rfind("prefs.db.damaged-", 0) == 0 && name.find("-wal") == std::string::npos &&
                name.find("-shm") == std::string::npos) {
                ++aside;
                EXPECT_EQ(ReadFile(entry.path().string()).size(), bytes.size());
            }
        }
        // A report of damage and a file set aside must go together: neither may occur without the
        // other.
        EXPECT_EQ(aside, damaged ? 1u : 0u);

        // Marks where the second open starts logging. That open must find the new values and
        // report no damage, which shows that the first one left a sound file behind.
        const size_t before = lines.size();
        auto store = open();
        ASSERT_TRUE(store && store->IsPersistent());
        EXPECT_EQ(store->GetString("after", ""), what);
        EXPECT_EQ(store->GetInt("key0", 0), -77);
        for (size_t i = before; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].find("damaged"), std::string::npos) << lines[i];
        }
    }

    std::map<std::string, std::string> values;
    std::string pristine, deviceKey;
};

TEST_F(DamageTest, FlippedBytesNeverStopTheStore) {
    std::vector<size_t> offsets;
    for (size_t i = 0; i < 100; ++i)
        offsets.push_back(i);  // the file header
    // Covers the start of each page, where SQLite keeps the b-tree header. On the first page that
    // header follows the 100-byte file header, so the offsets are 100 to 111 there and 4096 to
    // 4107 on the next.
    for (size_t page = 0; page < pristine.size(); page += 4096) {
        for (size_t i = 0; i < 12; ++i)
            offsets.push_back(page + (page == 0 ? 100 : 0) + i);
    }
    // 61 does not divide 4096, so the samples shift from page to page: the first one in the second
    // page is at 4148, 52 bytes in, and in the third at 8235, 43 bytes in.
    for (size_t i = 0; i < pristine.size(); i += 61)
        offsets.push_back(i);
    for (size_t offset : offsets) {
        std::string bytes = pristine;
        bytes[offset] = char(bytes[offset] ^ 0xFF);
        ExpectRecovers(bytes, "flip at " + std::to_string(offset));
        // A fatal assertion in the helper returns only from the helper, so the loop has to stop
        // itself.
        if (HasFatalFailure()) return;
    }
}

// A damaged key can leave a table that reads well but is no longer in key order: later writes
// then land where no lookup finds them, so such a file must count as damaged at once.
TEST_F(DamageTest, KeysOutOfOrderAreDamageNotSilentlyLostWrites) {
    std::vector<std::string> ids;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(Db().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT id FROM prefs", -1, &stmt, nullptr), SQLITE_OK);
        // The length is passed along because a blob may contain zero bytes, which would end a
        // plain C string early.
        while (sqlite3_step(stmt) == SQLITE_ROW)
            ids.emplace_back(static_cast<const char*>(sqlite3_column_blob(stmt, 0)),
                             size_t(sqlite3_column_bytes(stmt, 0)));
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
    ASSERT_EQ(ids.size(), values.size());
    for (size_t row = 0; row < ids.size(); row += 4) {
        const size_t at = pristine.find(ids[row]);
        ASSERT_NE(at, std::string::npos);
        std::string bytes = pristine;
        // Flipping the top bit moves the first byte by 128, for example 0x12 to 0x92, and leaves
        // the lengths and the page layout as they were.
        bytes[at] = char(bytes[at] ^ 0x80);
        SCOPED_TRACE("key of row " + std::to_string(row) + " moved out of order");
        TempDir data;
        WriteFile(data / "device.key", deviceKey);
        WriteFile(data / "prefs.db", bytes);
        auto open = [&] { return SqlitePreferenceStore::Open(data.path(), "", [](auto&) {}); };
        {
            auto store = open();
            // Each value gets a new ending, so after reopening, a lost write shows as an empty
            // string and a stale row as the old text: key1 must read 7919! and not 7919.
            for (const auto& [key, value] : values)
                store->Write(key, value + "!");
        }
        auto store = open();
        for (const auto& [key, value] : values)
            EXPECT_EQ(store->GetString(key, ""), value + "!") << key;
    }
}

TEST_F(DamageTest, TruncatedFilesNeverStopTheStore) {
    const size_t size = pristine.size();
    // The lengths sit on both sides of the 100-byte header and of the first page's end, and the
    // last one loses a single byte.
    for (size_t length :
         {size_t{0}, size_t{1}, size_t{50}, size_t{99}, size_t{100}, size_t{512}, size_t{4095},
          size_t{4096}, size_t{4097}, size_t{8192}, size / 2, size - 4096, size - 1}) {
        ExpectRecovers(pristine.substr(0, length), "truncated to " + std::to_string(length));
        if (HasFatalFailure()) return;
    }
}

TEST_F(DamageTest, ForeignFileIsMovedAsideNotDeleted) {
    const std::string garbage(10000, '\x5a');
    WriteFile(Db(), garbage);
    // A log that belongs to no database here must move aside with the file rather than be applied
    // to the new one.
    WriteFile(Db() + "-wal", "stale log");
    auto store = Open();
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_TRUE(Logged("is damaged")) << (log.empty() ? "" : log.front());
    const auto aside = Files("prefs.db.damaged-");
    ASSERT_GE(aside.size(), 2u);
    EXPECT_EQ(ReadFile(dir / aside[0]), garbage);
    EXPECT_EQ(aside[1], aside[0] + "-shm");
    EXPECT_EQ(ReadFile(dir / aside.back()), "stale log");
    EXPECT_EQ(aside.back(), aside[0] + "-wal");
    EXPECT_EQ(store->Read("key1"), std::nullopt);
    store->Write("key1", "fresh");
    // The first store is still open, so a second connection has to see its write.
    EXPECT_EQ(Open()->Read("key1"), "fresh");
}

TEST_F(DamageTest, UnexpectedSchemaCountsAsDamage) {
    // Each statement leaves a database that SQLite itself reads without error, so only the store's
    // own check of tables, indexes, key row and header numbers can notice the change.
    const char* changes[] = {
        "CREATE TABLE extra(x)",        "DROP TABLE device_key_check",
        "DELETE FROM device_key_check", "PRAGMA user_version=2",
        "PRAGMA application_id=7",      "CREATE INDEX by_name ON prefs(name)",
    };
    for (const char* change : changes) {
        WriteFile(Db(), pristine);
        Sql(change);
        log.clear();
        {
            auto store = Open();
            EXPECT_TRUE(store->IsPersistent()) << change;
            EXPECT_TRUE(Logged("is damaged")) << change;
            EXPECT_EQ(store->Read("key1"), std::nullopt) << change;
        }
        for (const auto& name : Files("prefs.db.damaged-"))
            std::filesystem::remove(dir / name);
    }
    // SQLite treats an empty file as a new database, so the next line makes one whose prefs table
    // has the right name but other columns.
    WriteFile(Db(), "");
    Sql("CREATE TABLE prefs(k TEXT PRIMARY KEY, v TEXT)");
    log.clear();
    EXPECT_TRUE(Open()->IsPersistent());
    EXPECT_TRUE(Logged("unexpected schema"));
}

}  // namespace
}  // namespace velmora
