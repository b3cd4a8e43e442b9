#include <climits>
#include <cstdio>
#include <ostream>
#include <thread>

#include "Assets/Scripts/Machine.h"
#include "Tools.h"
#include "platform/engine/Math.h"
#include "platform/engine/Random.h"

namespace velmora::app {

namespace {

// One machine: the game's guard and bet, then the machine's own settlement, spin after spin.
// The generator is the concrete one and the totals stay in locals, so the whole spin inlines.
template <bool kRecord>
SimResult PlayMachine(long long spins, long long credit, int bet, engine::Xoshiro256 rng,
                      std::vector<machine::Settlement>* record) {
    long long played = 0, won = 0, hits = 0, lucky = 0;
    int32_t lucky_timer = 0;
    bool refused = false;
    for (; played < spins; ++played) {
        if (!machine::CanSpin(credit, bet)) {
            refused = true;
            break;
        }
        credit -= bet;
        machine::Settlement s = machine::Settle(credit, bet, lucky_timer, rng);
        credit = engine::SaturatingAdd(credit, (long long)s.payout.win);
        won = engine::SaturatingAdd(won, (long long)s.payout.win);
        hits += s.payout.win > 0;
        lucky += s.chance != machine::CHANCE;
        if constexpr (kRecord) record->push_back(s);
    }
    SimResult r;
    r.spins = played;
    r.totalBet = played > LLONG_MAX / bet ? LLONG_MAX : played * bet;
    r.totalWon = won;
    r.hits = hits;
    r.lucky = lucky;
    r.finalCredit = credit;
    r.refused = refused;
    return r;
}

SimResult PlayMachine(long long spins, long long credit, int bet, engine::Xoshiro256 rng,
                      std::vector<machine::Settlement>* record) {
    return record ? PlayMachine<true>(spins, credit, bet, rng, record)
                  : PlayMachine<false>(spins, credit, bet, rng, nullptr);
}

}  // namespace

engine::Xoshiro256 MachineGenerator(uint64_t seed, int machine) {
    engine::Xoshiro256 rng(seed);
    for (int k = 0; k < machine; ++k)
        rng.Jump();
    return rng;
}

SimResult Simulate(const SimRequest& q, std::vector<machine::Settlement>* record) {
    const int n = q.threads < 1 ? 1 : q.threads;
    std::vector<SimResult> parts(n);
    auto share = [&](int k) { return q.spins / n + (k < q.spins % n ? 1 : 0); };
    if (n == 1) {
        parts[0] = PlayMachine(q.spins, q.credit, q.bet, MachineGenerator(q.seed, 0), record);
    } else {
        std::vector<std::thread> threads;
        threads.reserve(n);
        for (int k = 0; k < n; ++k)
            threads.emplace_back([&, k] {
                parts[k] = PlayMachine(share(k), q.credit, q.bet, MachineGenerator(q.seed, k),
                                       k == 0 ? record : nullptr);
            });
        for (auto& t : threads)
            t.join();
    }
    SimResult total;
    total.machines = n;
    total.finalCredit = 0;
    for (const SimResult& p : parts) {
        total.spins += p.spins;
        total.totalBet = engine::SaturatingAdd(total.totalBet, p.totalBet);
        total.totalWon = engine::SaturatingAdd(total.totalWon, p.totalWon);
        total.hits += p.hits;
        total.lucky += p.lucky;
        total.finalCredit = engine::SaturatingAdd(total.finalCredit, p.finalCredit);
        total.refused = total.refused || p.refused;
    }
    return total;
}

void PrintSimulation(std::ostream& out, const SimResult& r) {
    char buf[128];
    out << "spins: " << r.spins << "\n";
    out << "total bet: " << r.totalBet << "\n";
    out << "total won: " << r.totalWon << "\n";
    std::snprintf(buf, sizeof buf, "RTP: %.4f%%\n",
                  r.totalBet ? 100.0 * r.totalWon / r.totalBet : 0.0);
    out << buf;
    std::snprintf(buf, sizeof buf, "hit rate: %.4f%%\n", r.spins ? 100.0 * r.hits / r.spins : 0.0);
    out << buf;
    out << "lucky spins: " << r.lucky << "\n";
    if (r.machines > 1) {
        out << "machines: " << r.machines << " (one a thread, each with its own credit)\n";
        out << "final credit, all machines: " << r.finalCredit << "\n";
    } else {
        out << "final credit: " << r.finalCredit << "\n";
    }
    if (r.refused) out << "stopped early: too few credits for the bet\n";
}

}  // namespace velmora::app
