// `velmora simulate` on one thread and on N (default: every core), side by side in one run with a
// bare loop of the same draws (the generator's, the strips', a table of pays) and nothing else.
// Goals: at least 40 M spins/s on one thread and 0.75 x the bare loop, N threads at least
// 0.8 x N as fast.
// usage: bench_sim [THREADS] [SPINS_PER_THREAD]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "Assets/Scripts/Machine.h"
#include "app/Tools.h"
#include "platform/engine/Random.h"

namespace {

// The best of three runs, in spins per second; the credit never runs out.
double Rate(long long spins, int threads) {
    double best = 0;
    for (int run = 0; run < 3; ++run) {
        auto start = std::chrono::steady_clock::now();
        velmora::app::SimResult r = velmora::app::Simulate({.spins = spins,
                                                            .credit = 1'000'000'000'000LL,
                                                            .bet = 1,
                                                            .seed = 1,
                                                            .threads = threads});
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (r.spins != spins) std::fprintf(stderr, "bench_sim: a machine ran out of credit\n");
        best = std::max(best, double(r.spins) / s);
    }
    return best;
}

// The same draws a spin makes, summed through a table: the floor of any simulation of them.
double BareRate(long long spins) {
    namespace m = velmora::machine;
    int pays[m::symbol::COUNT * m::symbol::COUNT * m::symbol::COUNT];
    for (int i = 0; i < int(std::size(pays)); ++i)
        pays[i] = i % 11 == 0 ? i % 50 : 0;
    double best = 0;
    for (int run = 0; run < 3; ++run) {
        engine::Xoshiro256 rng(1);
        long long won = 0;
        auto start = std::chrono::steady_clock::now();
        for (long long i = 0; i < spins; ++i) {
            int chance = rng.Range(0, 999) < 4 ? m::LUCKY_CHANCE : m::CHANCE;
            int line = 0;
            for (int r = 0; r < m::REEL_COUNT; ++r) {
                bool whole = rng.Range(0, 99) < chance;
                int stop =
                    rng.Range(whole ? 0 : 2, whole ? m::REEL_LENGTH - 1 : m::REEL_LENGTH - 2);
                line = line * m::symbol::COUNT + m::STRIPS[r][stop];
            }
            won += pays[line];
        }
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (won == -1) std::puts("?");  // keeps the sum alive
        best = std::max(best, double(spins) / s);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    int threads = argc > 1 ? std::atoi(argv[1]) : int(std::thread::hardware_concurrency());
    long long perThread = argc > 2 ? std::atoll(argv[2]) : 50'000'000LL;
    if (threads < 1 || perThread < 1) {
        std::fprintf(stderr, "usage: bench_sim [THREADS] [SPINS_PER_THREAD]\n");
        return 2;
    }
    double bare = BareRate(perThread);
    double one = Rate(perThread, 1);
    double many = Rate(perThread * threads, threads);
    double scaling = many / one;
    std::printf("bare loop of the draws: %5.1f M spins/s\n", bare / 1e6);
    std::printf(
        "simulate, 1 thread:   %7.1f M spins/s   %.2f x the bare loop (goal >= 40, >= 0.75 x)\n",
        one / 1e6, one / bare);
    std::printf("simulate, %2d threads: %7.1f M spins/s   scaling %.2f x (goal >= %.1f x)\n",
                threads, many / 1e6, scaling, 0.8 * threads);
    return 0;
}
