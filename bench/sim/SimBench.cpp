// `velmora simulate` on one thread and on N (default: every core), side by side in one run.
// Goals: at least 40 M spins/s on one thread, and N threads at least 0.8 x N as fast.
// usage: bench_sim [THREADS] [SPINS_PER_THREAD]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/Tools.h"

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

}  // namespace

int main(int argc, char** argv) {
    int threads = argc > 1 ? std::atoi(argv[1]) : int(std::thread::hardware_concurrency());
    long long perThread = argc > 2 ? std::atoll(argv[2]) : 50'000'000LL;
    if (threads < 1 || perThread < 1) {
        std::fprintf(stderr, "usage: bench_sim [THREADS] [SPINS_PER_THREAD]\n");
        return 2;
    }
    double one = Rate(perThread, 1);
    double many = Rate(perThread * threads, threads);
    double scaling = many / one;
    std::printf("simulate, 1 thread:   %7.1f M spins/s   (goal >= 40)\n", one / 1e6);
    std::printf("simulate, %2d threads: %7.1f M spins/s   scaling %.2f x (goal >= %.1f x)\n",
                threads, many / 1e6, scaling, 0.8 * threads);
    return 0;
}
