#include <algorithm>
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

// One machine between two spins.
struct Machine {
    long long played = 0, credit = 0, won = 0, hits = 0, lucky = 0;
    int32_t lucky_timer = 0;
    bool refused = false;  // ran out of credits for the bet
    engine::Xoshiro256 rng;
};

// Where spins need neither the game's guard nor a saturation: every bet leaves a steady credit
// (counting no win), and no win can take the credit or the sum won past LLONG_MAX. Handed over
// only for a run of at least kRun spins, so a credit at an edge stays with the checked spins.
class SteadyBounds {
  public:
    static constexpr long long kRun = 64;
    SteadyBounds(int bet, const machine::WinTable& wins)
        : bet_(bet),
          most_(wins.Most()),
          from_(bet >= 1 && most_ > 0 ? machine::SteadyCredit(bet) + kRun * bet : LLONG_MAX),
          cap_(bet >= 1 && most_ > 0 ? LLONG_MAX - kRun * most_ : 0) {}
    bool Reached(const Machine& m) const {
        return m.credit >= from_ && m.credit <= cap_ && m.won <= cap_;
    }
    // How many steady spins follow; at least kRun where Reached.
    long long Spins(const Machine& m) const {
        return std::min({(m.credit - machine::SteadyCredit(int32_t(bet_))) / bet_,
                         (LLONG_MAX - m.credit) / most_, (LLONG_MAX - m.won) / most_});
    }

  private:
    long long bet_, most_, from_, cap_;
};

// The game's guard and bet, then the machine's own settlement, spin after spin, until `spins`
// are played, the credit runs out or (without a record) steady spins can take over; at least one
// spin. Out of line with the machine passed by value, so its generator and sums stay in
// registers here.
template <bool kRecord>
[[gnu::noinline]] Machine PlayChecked(Machine m, long long spins, int bet,
                                      const SteadyBounds& steady,
                                      std::vector<machine::Settlement>* record) {
    while (m.played < spins) {
        if (!machine::CanSpin(m.credit, bet)) {
            m.refused = true;
            break;
        }
        m.credit -= bet;
        machine::Settlement s = machine::Settle(m.credit, bet, m.lucky_timer, m.rng);
        m.credit = engine::SaturatingAdd(m.credit, (long long)s.payout.win);
        m.won = engine::SaturatingAdd(m.won, (long long)s.payout.win);
        m.hits += s.payout.win > 0;
        m.lucky += s.chance != machine::CHANCE;
        ++m.played;
        if constexpr (kRecord) record->push_back(s);
        if constexpr (!kRecord)
            if (steady.Reached(m)) break;
    }
    return m;
}

// `n` steady spins, which only their wins tell apart: their sums in plain adds, the credit once
// at the end.
[[gnu::noinline]] Machine PlaySteady(Machine m, long long n, int bet,
                                     const machine::WinTable& wins) {
    long long won = 0, hits = 0, lucky = 0;
    for (long long i = 0; i < n; ++i) {
        int chance = machine::DrawSteadyChance(m.lucky_timer, bet, m.rng);
        int32_t win = wins(machine::DrawStops(chance, m.rng));
        won += win;
        hits += win > 0;
        lucky += chance != machine::CHANCE;
    }
    m.played += n;
    m.credit += won - n * bet;
    m.won += won;
    m.hits += hits;
    m.lucky += lucky;
    return m;
}

// One machine from its credit to `spins` spins or its last credit.
template <bool kRecord>
SimResult PlayMachine(long long spins, long long credit, int bet, engine::Xoshiro256 rng,
                      std::vector<machine::Settlement>* record) {
    // Steady runs take the game's own bets; any other bet plays every spin checked.
    const bool steadyBet = bet >= 1 && bet <= int(machine::JACKPOT.size());
    const machine::WinTable wins(steadyBet ? bet : 1);
    const SteadyBounds steady(steadyBet ? bet : 0, wins);
    Machine m{.credit = credit, .rng = rng};
    while (m.played < spins && !m.refused) {
        m = PlayChecked<kRecord>(m, spins, bet, steady, record);
        if constexpr (!kRecord) {
            long long n = steady.Reached(m) ? std::min(steady.Spins(m), spins - m.played) : 0;
            if (n > 0) m = PlaySteady(m, n, bet, wins);
        }
    }
    SimResult r;
    r.spins = m.played;
    r.totalBet = m.played > LLONG_MAX / bet ? LLONG_MAX : m.played * bet;
    r.totalWon = m.won;
    r.hits = m.hits;
    r.lucky = m.lucky;
    r.finalCredit = m.credit;
    r.refused = m.refused;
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
