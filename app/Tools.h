// The command-line tools beside the game: the preference store, the paytable analysis and the
// Monte Carlo of the spin logic.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "Assets/Scripts/Machine.h"
#include "Assets/Scripts/Par.h"
#include "Options.h"
#include "platform/engine/Random.h"
#include "platform/notifications/LocalNotifications.h"

namespace velmora::app {

// Every combination of reel stops, weighted by how the draw picks stops at that chance.
using machine::ComputePar;
using machine::ParRow;
void PrintPar(std::ostream& out, bool json);

struct SimRequest {
    long long spins = 0;
    long long credit = 300;  // each machine's credits at the start
    int bet = 1;
    uint64_t seed = 1;
    int threads = 1;  // one machine a thread, each with its own generator
};
struct SimResult {
    long long spins = 0, totalBet = 0, totalWon = 0, hits = 0, lucky = 0;
    long long finalCredit = 0;  // added up over the machines
    int machines = 1;
    bool refused = false;  // a machine ran out of credits for the bet
};
// Machine k draws from the seed's stream jumped k times; machine 0's stream is the game's with
// the same --seed. `record`, when given, receives machine 0's settlements in order.
SimResult Simulate(const SimRequest& request, std::vector<machine::Settlement>* record = nullptr);
engine::Xoshiro256 MachineGenerator(uint64_t seed, int machine);
void PrintSimulation(std::ostream& out, const SimResult& r);

int RunPrefs(const Options& o, std::ostream& out, std::ostream& err);
int RunNotifications(const Options& o, std::ostream& out, std::ostream& err);
// The local notification service of the data directory; overlay null: for the command line.
std::unique_ptr<LocalNotifications> MakeNotifications(const Options& o, engine::ViewNode* overlay,
                                                      std::string& error);

}  // namespace velmora::app
