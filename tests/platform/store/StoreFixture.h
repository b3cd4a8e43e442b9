// A data directory, a captured log and direct access to the database file.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <vector>

#include "TempDir.h"
#include "platform/store/SqlitePreferenceStore.h"

namespace velmora::testing {

// Open hands the store a callback that appends to log through this, so a store must not outlive
// the fixture. A test may open several in turn; they share the directory and the log.
class StoreFixture : public ::testing::Test {
  protected:
    std::unique_ptr<SqlitePreferenceStore> Open(const std::string& keyFile = "") {
        return SqlitePreferenceStore::Open(
            dir.path(), keyFile, [this](const std::string& line) { log.push_back(line); });
    }

    std::string Db() const { return dir / "prefs.db"; }

    bool Logged(const std::string& part) const {
        for (const auto& line : log) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }

    // Names in the data directory that start with prefix.
    std::vector<std::string> Files(const std::string& prefix = "") const {
        // An empty prefix matches each name, side files of the database included. The result is
        // sorted because directory order is not defined.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Works on the file through a connection of its own, past the store and its sealing.
    void Sql(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(Db().c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
        // The message belongs to the caller; freeing null after a success does nothing.
        sqlite3_free(error);
        sqlite3_close(db);
    }

    TempDir dir;
    std::vector<std::string> log;
};

}  // namespace velmora::testing
