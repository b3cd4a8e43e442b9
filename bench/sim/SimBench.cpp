// `velmora simulate` on one thread and on N (default: every core), side by side in one run with a
// bare loop of the same draws (the generator's, the strips', a table of pays) and nothing else.
// Goals: at least 40 M spins/s on one thread and 0.75 x the bare loop, N threads at least
// 0.8 x N as fast.
// usage: bench_sim [THREADS] [SPINS_PER_THREAD] [ROUNDS]
//
// The one-thread figures are short runs of the bare loop and of simulate taken in turn (the order
// swapped every round), each timed by the CPU time of its thread, and the best of each kept: a
// moment of load or a run preempted then weighs on neither, and both see the same machine.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "Assets/Scripts/Machine.h"
#include "app/Tools.h"
#include "platform/engine/Random.h"

namespace {

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Timed {
    double cpu = 0, wall = 0;  // seconds
};

template <class F>
Timed Time(F&& run) {
    double c0 = ThreadSeconds(), w0 = WallSeconds();
    run();
    return {ThreadSeconds() - c0, WallSeconds() - w0};
}

// One run of simulate; the credit never runs out.
velmora::app::SimResult Simulate(long long spins, int threads) {
    velmora::app::SimResult r = velmora::app::Simulate(
        {.spins = spins, .credit = 1'000'000'000'000LL, .bet = 1, .seed = 1, .threads = threads});
    if (r.spins != spins) {
        std::fprintf(stderr, "bench_sim: a machine ran out of credit\n");
        std::exit(1);
    }
    return r;
}

// The same draws a spin makes, summed through a table: the floor of any simulation of them.
long long BareLoop(long long spins, const int* pays) {
    namespace m = velmora::machine;
    engine::Xoshiro256 rng(1);
    long long won = 0;
    for (long long i = 0; i < spins; ++i) {
        int chance = rng.Range(0, 999) < 4 ? m::LUCKY_CHANCE : m::CHANCE;
        int line = 0;
        for (int r = 0; r < m::REEL_COUNT; ++r) {
            bool whole = rng.Range(0, 99) < chance;
            int stop = rng.Range(whole ? 0 : 2, whole ? m::REEL_LENGTH - 1 : m::REEL_LENGTH - 2);
            line = line * m::symbol::COUNT + m::STRIPS[r][stop];
        }
        won += pays[line];
    }
    return won;
}

}  // namespace

int main(int argc, char** argv) {
    int threads = argc > 1 ? std::atoi(argv[1]) : int(std::thread::hardware_concurrency());
    long long perThread = argc > 2 ? std::atoll(argv[2]) : 50'000'000LL;
    int rounds = argc > 3 ? std::atoi(argv[3]) : 41;
    if (threads < 1 || perThread < 1 || rounds < 1) {
        std::fprintf(stderr, "usage: bench_sim [THREADS] [SPINS_PER_THREAD] [ROUNDS]\n");
        return 2;
    }
    namespace m = velmora::machine;
    int pays[m::symbol::COUNT * m::symbol::COUNT * m::symbol::COUNT];
    for (int i = 0; i < int(std::size(pays)); ++i)
        pays[i] = i % 11 == 0 ? i % 50 : 0;

    // Short runs, many of them (a 25th of the spins each): the machine's speed under load drifts
    // over tenths of a second, so both sides get the same chances of a fast moment.
    long long shortRun = std::max(1LL, perThread / 25);
    double bareCpu = 1e300, oneCpu = 1e300;
    long long sum = 0;
    for (int round = 0; round < rounds; ++round) {
        auto bare = [&] {
            Timed t = Time([&] { sum += BareLoop(shortRun, pays); });
            bareCpu = std::min(bareCpu, t.cpu);
        };
        auto game = [&] {
            Timed t = Time([&] { sum += Simulate(shortRun, 1).totalWon; });
            oneCpu = std::min(oneCpu, t.cpu);
        };
        if (round % 2 == 0) {
            bare();
            game();
        } else {
            game();
            bare();
        }
    }
    if (sum == -1) std::puts("?");  // keeps the sums alive

    // N threads against one, both by the wall clock and in runs of the same length (each thread
    // plays what the one thread plays), taken in turn: the best of three each. Against the best
    // of the short runs the figure would lean low, as a short run catches a fast moment more
    // often than a long one.
    double manyWall = 1e300, longWall = 1e300;
    for (int run = 0; run < 3; ++run) {
        longWall = std::min(longWall, Time([&] { Simulate(perThread, 1); }).wall);
        manyWall = std::min(manyWall, Time([&] { Simulate(perThread * threads, threads); }).wall);
    }
    double bare = double(shortRun) / bareCpu;
    double one = double(shortRun) / oneCpu;
    double scaling = longWall / manyWall * threads;
    std::printf("bare loop of the draws: %5.1f M spins/s\n", bare / 1e6);
    std::printf(
        "simulate, 1 thread:   %7.1f M spins/s   %.2f x the bare loop (goal >= 40, >= 0.75 x)\n",
        one / 1e6, one / bare);
    std::printf("simulate, %2d threads: %7.1f M spins/s   scaling %.2f x (goal >= %.1f x)\n",
                threads, double(perThread) * threads / manyWall / 1e6, scaling, 0.8 * threads);
    return 0;
}
