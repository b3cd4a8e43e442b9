// A spin killed at any moment leaves balanced books: the store is written at the end of a spin in
// one commit, so a kill keeps the whole spin or none of it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <random>

#include "Assets/Scripts/GameFace.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Random.h"
#include "platform/store/SqlitePreferenceStore.h"
#include "tests/Assets/Scripts/GameSetup.h"
#include "tests/platform/store/FaultVfs.h"
#include "tests/platform/store/TempDir.h"

namespace {

using velmora::GameFace;
using velmora::testing::FaultVfs;

// When a run collects the hourly bonus, the way the free-credits view grants it.
enum class Collect { kNever, kBeforeTheSpin, kWhileItTurns };

// In a child process: start the game on the data directory and play one spin of bet 1, maybe
// collecting a bonus, dying at the given write or sync of its files (-1: never).
[[noreturn]] void PlayOneSpin(const std::string& dir, uint64_t seed, long killAtOp, long killAtSync,
                              Collect collect) {
    FaultVfs::Reset();
    FaultVfs::killAtOp = killAtOp;
    FaultVfs::killAtSync = killAtSync;
    engine::Random::Shared().Seed(seed);
    auto store = velmora::SqlitePreferenceStore::Open(dir, "", [](const std::string&) {});
    engine::FrameLoop loop;
    GameFace* game = loop.AddRoot(engine::ViewNode::Make("Game"))
                         ->Attach(velmora::MakeGame(velmora::GamePlatform{store.get()}));
    loop.Step(1 / 60.f);
    velmora::SetMachine(*game, {.bet = 1});
    if (collect == Collect::kBeforeTheSpin) game->GrantCredits(GameFace::HOURLY_REWARD);
    game->StartSpin();
    if (collect == Collect::kWhileItTurns) game->GrantCredits(GameFace::HOURLY_REWARD);
    if (game->IsSpinning()) game->StopSpin();
    // A run that lives tells how many writes and syncs it made.
    ::_exit(int(std::min<long>(FaultVfs::ops, 250)));
}

struct Books {
    int64_t credit = 300, winAll = 0;
    int32_t playCount = 0;
    int64_t bonuses = 0;  // collected, as the books tell
    std::array<int32_t, 3> reel{};
};

class KillTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FaultVfs::Install();
        FaultVfs::Reset();
    }

    // Runs one child; true when it was killed.
    bool Run(long killAtOp, long killAtSync, int* ops = nullptr,
             Collect collect = Collect::kNever) {
        const uint64_t childSeed = ++seed;
        const pid_t pid = ::fork();
        if (pid == 0) PlayOneSpin(data.path(), childSeed, killAtOp, killAtSync, collect);
        int status = 0;
        ::waitpid(pid, &status, 0);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        EXPECT_TRUE(killed || WIFEXITED(status)) << status;
        if (ops && WIFEXITED(status)) *ops = WEXITSTATUS(status);
        return killed;
    }

    // The books balance (credit = 300 - bets of counted spins + wins + bonuses, with no credit
    // left over), a counted spin paid what its stored reels show, and a run's bonus is kept
    // whole or not at all.
    void ExpectBalanced(const std::string& when, int collects = 0) {
        SCOPED_TRACE(when);
        std::vector<std::string> lines;
        auto store = velmora::SqlitePreferenceStore::Open(
            data.path(), "", [&](const std::string& l) { lines.push_back(l); });
        Books now;
        now.credit = store->GetLong("Credit", 300);
        now.winAll = store->GetLong("WinAll", 0);
        now.playCount = store->GetInt("PlayCount", 0);
        const std::string reel = store->GetString("Reel", "0|0|0");
        std::sscanf(reel.c_str(), "%d|%d|%d", &now.reel[0], &now.reel[1], &now.reel[2]);
        for (const auto& l : lines)
            ADD_FAILURE() << "a kill left this behind: " << l;
        const int64_t extra = now.credit - (300 - now.playCount + now.winAll);
        const int64_t residual = extra % GameFace::HOURLY_REWARD;
        residuals += residual != 0;
        EXPECT_EQ(residual, 0) << "credits " << now.credit << ", " << now.playCount
                               << " plays of 1, wins " << now.winAll;
        now.bonuses = extra / GameFace::HOURLY_REWARD;
        EXPECT_GE(now.bonuses, books.bonuses) << "a bonus was lost";
        EXPECT_LE(now.bonuses, books.bonuses + collects) << "a bonus was paid twice";
        if (now.playCount == books.playCount + 1) {
            auto made = velmora::MakeGame();
            GameFace& g = *made;
            std::array<int32_t, 3> items{};
            for (int i = 0; i < 3; ++i)
                items[i] = GameFace::STRIPS[i][now.reel[i]];
            g.GetWin(items, 1);
            EXPECT_EQ(now.winAll - books.winAll, g.Win()) << reel;
        } else {
            EXPECT_EQ(now.playCount, books.playCount) << "a kill counted a spin twice or lost one";
            EXPECT_EQ(now.winAll, books.winAll);
        }
        books = now;
    }

    // On a memory disk where there is one: a kill ends a process, not the machine, so what
    // reached the page cache counts as written, and syncs cost nothing.
    velmora::testing::TempDir data{std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : ""};
    Books books;
    uint64_t seed = 0;
    int residuals = 0;  // looks that found credits no spin or bonus accounts for
};

TEST_F(KillTest, KillAtEverySyncOfASpinLeavesBalancedBooks) {
    ASSERT_FALSE(Run(-1, -1));  // the first start makes the files
    ExpectBalanced("after the first start");
    int kills = 0;
    for (long sync = 0; sync < 100; ++sync) {
        if (!Run(-1, sync)) break;  // the spin got past its last sync
        ++kills;
        ExpectBalanced("killed at sync " + std::to_string(sync));
    }
    EXPECT_GE(kills, 2) << "a start and a spin each sync at least once";
    RecordProperty("kills", kills);
    ExpectBalanced("after the last run");
}

TEST_F(KillTest, TwoHundredKillsAtRandomMomentsLeaveBalancedBooks) {
    ASSERT_FALSE(Run(-1, -1));
    ExpectBalanced("after the first start");
    int ops = 0;
    ASSERT_FALSE(Run(-1, -1, &ops));
    ExpectBalanced("after a whole spin");
    ASSERT_GT(ops, 3);
    std::mt19937 rng(2026);
    int kills = 0, runs = 0;
    // Each run is one start and one spin; a kill lands at a random write or sync of its files,
    // or the run ends first.
    while (kills < 200 && runs < 600) {
        ++runs;
        const long op = std::uniform_int_distribution<long>(0, ops + ops / 4)(rng);
        if (Run(op, -1)) ++kills;
        ExpectBalanced("run " + std::to_string(runs) + ", killed at write " + std::to_string(op));
        if (HasFailure()) return;
    }
    EXPECT_GE(kills, 200);
    EXPECT_GT(books.playCount, 0) << "some spins went through";
    std::printf("%d kills in %d runs; %d spins counted, %lld won, %lld credits\n", kills, runs,
                books.playCount, (long long)books.winAll, (long long)books.credit);
}

// Bonuses collected before spins and while they turn, kills at random writes: every kill keeps
// the spin and the bonus whole or drops them whole, so no look finds a credit out of place.
TEST_F(KillTest, KillsWhileBonusesAreCollectedDuringSpinsLeaveNoResidual) {
    ASSERT_FALSE(Run(-1, -1));
    ExpectBalanced("after the first start");
    int ops = 0;
    ASSERT_FALSE(Run(-1, -1, &ops, Collect::kWhileItTurns));
    ExpectBalanced("after a whole spin with a bonus collected as it turned", 1);
    ASSERT_EQ(books.bonuses, 1);
    std::mt19937 rng(22);
    int kills = 0, runs = 0;
    while (kills < 200 && runs < 600) {
        ++runs;
        const auto collect = Collect(std::uniform_int_distribution<int>(0, 2)(rng));
        const long op = std::uniform_int_distribution<long>(0, ops + ops / 4)(rng);
        if (Run(op, -1, nullptr, collect)) ++kills;
        ExpectBalanced("run " + std::to_string(runs) + ", collect " + std::to_string(int(collect)) +
                           ", killed at write " + std::to_string(op),
                       collect == Collect::kNever ? 0 : 1);
        if (HasFailure()) break;
    }
    EXPECT_EQ(residuals, 0);
    EXPECT_GE(kills, 200);
    EXPECT_GT(books.bonuses, 1) << "some bonuses went through";
    std::printf("%d kills in %d runs: %d residuals; %d spins counted, %lld bonuses, %lld credits\n",
                kills, runs, residuals, books.playCount, (long long)books.bonuses,
                (long long)books.credit);
}

}  // namespace
