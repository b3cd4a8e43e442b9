// A disk that cannot take a write right now is no damage: the save stays as it is, the player is
// told once, the game plays on from what it read and the next change tries again.
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <functional>

#include "FaultVfs.h"
#include "StoreFixture.h"

namespace velmora {
namespace {

using testing::FaultVfs;
using testing::TempDir;

// The fault layer is in place before a test opens a store, since a connection picks its file layer
// when it is opened.
class StorageFaultTest : public testing::StoreFixture {
  protected:
    void SetUp() override {
        FaultVfs::Install();
        FaultVfs::Reset();
    }
    // The settings are static and outlive the test, so a test that stops early would otherwise
    // leave its fault on for the next one in this process.
    void TearDown() override { FaultVfs::Reset(); }

    // Counts lines that contain the text; a line holding it twice counts once.
    size_t Count(const std::string& part) const {
        size_t n = 0;
        for (const auto& line : log)
            n += line.find(part) != std::string::npos;
        return n;
    }

    // Writes through a fault turned on by fault(true) and off by fault(false); checks what the
    // player and the file see.
    void ExpectKeptAndRetried(const std::function<void(bool)>& fault) {
        auto store = Open();
        store->Write("Credit", "777");
        int told = 0;
        // Nothing has failed yet, so setting the handler must not call it.
        store->SetSaveFailureHandler([&] { ++told; });
        EXPECT_EQ(told, 0);

        fault(true);
        {
            // Both writes fail together when the batch ends, which counts as one failure for the
            // player.
            PreferenceStore::Batch spin(*store);
            store->Write("Credit", "776");
            store->Write("PlayCount", "1");
        }
        EXPECT_EQ(told, 1);
        EXPECT_FALSE(store->AllSaved());
        EXPECT_EQ(store->Read("Credit"), "776") << "the game plays on from its own values";
        // This second failure replaces the value held in memory without telling the player again.
        store->Write("Credit", "775");
        EXPECT_EQ(told, 1) << "told once";
        EXPECT_EQ(Count("Your progress cannot be saved right now"), 1u);

        fault(false);
        // A write to an unrelated key is enough: it carries the held-back Credit and PlayCount to
        // disk with it.
        store->Write("Reel", "1|2|3");
        EXPECT_TRUE(store->AllSaved()) << "the next change saved everything held back";
        EXPECT_EQ(Count("saving to"), 1u);
        store.reset();

        auto again = Open();
        // The file ends with 775, the last value set during the fault, and not with 777 or 776.
        EXPECT_EQ(again->Read("Credit"), "775");
        EXPECT_EQ(again->Read("PlayCount"), "1");
        EXPECT_EQ(again->Read("Reel"), "1|2|3");
        EXPECT_TRUE(Files("prefs.db.").empty()) << "nothing healthy is moved aside";
        EXPECT_FALSE(Logged("damaged"));
    }
};

TEST_F(StorageFaultTest, FailedWritesKeepTheFileTellOnceAndRetry) {
    struct Case {
        const char* what;
        int code;
    } cases[] = {
        {"full disk", SQLITE_FULL},
        {"write error", SQLITE_IOERR_WRITE},
        {"read-only file", SQLITE_READONLY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each fault with an empty directory and log, because the checks count log lines
        // and files from a clean state.
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directory(dir.path());
        log.clear();
        ExpectKeptAndRetried([&](bool on) { FaultVfs::failWrites = on ? c.code : 0; });
    }
}

TEST_F(StorageFaultTest, FileHeldByAnotherProgramIsKeptAndRetried) {
    // Lives outside the lambda because the lock taken by fault(true) must last until fault(false)
    // releases it.
    sqlite3* holder = nullptr;
    ExpectKeptAndRetried([&](bool on) {
        if (on) {
            // A failed ASSERT returns from the lambda alone, so the remaining checks still run.
            ASSERT_EQ(sqlite3_open(Db().c_str(), &holder), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr),
                      SQLITE_OK);
        } else {
            sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(holder);
        }
    });
}

TEST_F(StorageFaultTest, StartOnAFullDiskReadsTheSaveAndWritesWhenThereIsRoom) {
    {
        auto store = Open();
        store->Write("Credit", "777");
    }
    // Set before Open, so the store meets the fault while starting and still has to read the
    // existing save.
    FaultVfs::failWrites = SQLITE_FULL;
    auto store = Open();
    int told = 0;
    store->SetSaveFailureHandler([&] { ++told; });
    // The failure came before there was a handler, so the store reports it at the moment one is
    // set.
    EXPECT_EQ(told, 1) << "known at start, told when the game asks";
    EXPECT_EQ(store->Read("Credit"), "777");
    // Held in memory while the disk is full; the PlayCount write below saves it as well.
    store->Write("Credit", "776");
    FaultVfs::failWrites = 0;
    store->Write("PlayCount", "1");
    EXPECT_TRUE(store->AllSaved());
    store.reset();
    EXPECT_EQ(Open()->Read("Credit"), "776");
    EXPECT_TRUE(Files("prefs.db.").empty());
}

// The real thing, where this process may mount a small disk of its own.
TEST_F(StorageFaultTest, RealFullDiskKeepsTheSaveAndResumes) {
    TempDir mountPoint;
    if (::mount("tmpfs", mountPoint.path().c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "cannot mount a small disk here (not root)";
    // Destroyed after the stores declared below it and before mountPoint, so the disk is unmounted
    // before its directory is removed. MNT_DETACH lets that work even if a file is still open.
    struct Unmount {
        std::string at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{mountPoint.path()};
    const std::string data = mountPoint / "data";
    auto open = [&] {
        return SqlitePreferenceStore::Open(data, "",
                                           [this](const std::string& l) { log.push_back(l); });
    };
    auto store = open();
    store->Write("Credit", "777");
    ASSERT_TRUE(store->AllSaved());
    int told = 0;
    store->SetSaveFailureHandler([&] { ++told; });

    const std::string filler = mountPoint / "filler";
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT, 0600);
    std::string block(4096, 'x');
    // Fills the disk block by block until a write fails or takes nothing.
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
    for (int spin = 0; spin < 3; ++spin) {
        PreferenceStore::Batch batch(*store);
        // Gives 776, 775 and 774, so 774 is the value that must survive.
        store->Write("Credit", std::to_string(776 - spin));
        // The 8000 bytes make each batch ask for space the full disk does not have.
        store->Write("Filler", std::string(8000, char('a' + spin)));
    }
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(store->AllSaved());

    // Frees the space; the next write then saves what the three failed batches left behind.
    std::filesystem::remove(filler);
    store->Write("PlayCount", "3");
    EXPECT_TRUE(store->AllSaved());
    store.reset();
    auto again = open();
    EXPECT_EQ(again->Read("Credit"), "774");
    EXPECT_EQ(again->Read("PlayCount"), "3");
    for (const auto& e : std::filesystem::directory_iterator(data))
        EXPECT_EQ(e.path().filename().string().find("damaged"), std::string::npos) << e.path();
}

}  // namespace
}  // namespace velmora
