// The command-line tools beside the game: the preference store, the paytable analysis and the
// Monte Carlo of the spin logic.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "Options.h"
#include "platform/notifications/LocalNotifications.h"

namespace velmora::app {

struct ParRow {
    int chance = 0, bet = 0;
    double rtp = 0, hit = 0, sd = 0;
    std::array<double, 8> pType{};
};
// Every combination of reel stops, weighted by how the draw picks stops at that chance.
ParRow ComputePar(int chance, int bet);
void PrintPar(std::ostream& out, bool json);

struct SimResult {
    long long spins = 0, totalBet = 0, totalWon = 0, hits = 0, lucky = 0;
    long long finalCredit = 0;
    bool refused = false;
};
SimResult Simulate(long long spins, long long credit, int bet);
void PrintSimulation(std::ostream& out, const SimResult& r);

int RunPrefs(const Options& o, std::ostream& out, std::ostream& err);
int RunNotifications(const Options& o, std::ostream& out, std::ostream& err);
// The local notification service of the data directory; overlay null: for the command line.
std::unique_ptr<LocalNotifications> MakeNotifications(const Options& o, engine::ViewNode* overlay,
                                                      std::string& error);

}  // namespace velmora::app
