// Committed single-key writes and reads of the SQLite store, against the memory store.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/store/MemoryPreferenceStore.h"
#include "platform/store/SqlitePreferenceStore.h"

namespace {

// A data directory under the system temp dir, removed with the store.
struct BenchStore {
    BenchStore() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velmora-store-bench-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, so pattern holds the real path
        // only after this call.
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        dir = pattern;
        store = velmora::SqlitePreferenceStore::Open(dir);
        // Seeds key0 to key99, the range BM_SqliteRead cycles through.
        for (int i = 0; i < 100; ++i)
            store->SetInt("key" + std::to_string(i), i);
    }
    ~BenchStore() {
        // The store goes first, so it no longer uses the directory when its files are deleted.
        store.reset();
        std::filesystem::remove_all(dir);
    }
    std::string dir;
    std::unique_ptr<velmora::SqlitePreferenceStore> store;
};

// One key is overwritten with a new value each time, so the table does not grow as iterations add
// up.
void BM_SqliteCommittedWrite(benchmark::State& state) {
    BenchStore bench;
    int64_t n = 0;
    for (auto _ : state)
        bench.store->SetLong("credits", ++n);
    state.SetItemsProcessed(state.iterations());
}
// Wall time, because waiting for the disk does not show up as CPU time.
BENCHMARK(BM_SqliteCommittedWrite)->UseRealTime();

void BM_SqliteRead(benchmark::State& state) {
    BenchStore bench;
    int i = 0;
    for (auto _ : state) {
        // Building the key string is timed along with the read.
        benchmark::DoNotOptimize(bench.store->GetInt("key" + std::to_string(i++ % 100), 0));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SqliteRead);

// This key is not among the seeded ones, so each call falls back to the default of 0.
void BM_SqliteReadMissing(benchmark::State& state) {
    BenchStore bench;
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.store->GetInt("missing", 0));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SqliteReadMissing);

void BM_SqliteKeys(benchmark::State& state) {
    BenchStore bench;
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.store->Keys());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SqliteKeys);

// Opens the already filled directory while bench still has its own store on it. The returned store
// is a temporary, so closing it is timed too.
void BM_SqliteOpen(benchmark::State& state) {
    BenchStore bench;
    for (auto _ : state)
        benchmark::DoNotOptimize(velmora::SqlitePreferenceStore::Open(bench.dir));
}
BENCHMARK(BM_SqliteOpen)->UseRealTime();

// The same loop as BM_SqliteCommittedWrite, as the baseline without a database.
void BM_MemoryWrite(benchmark::State& state) {
    velmora::MemoryPreferenceStore store;
    int64_t n = 0;
    for (auto _ : state)
        store.SetLong("credits", ++n);
}
BENCHMARK(BM_MemoryWrite);

}  // namespace

BENCHMARK_MAIN();
