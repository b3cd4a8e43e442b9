// The exact return and hit rate of the paytable: every combination of reel stops, weighted by how
// the draw picks stops at a chance. `velmora par` prints it; the paytable screen shows it.
#pragma once

#include <array>

namespace velmora::machine {

struct ParRow {
    int chance = 0, bet = 0;
    double rtp = 0, hit = 0, sd = 0;
    std::array<double, 8> pType{};
};
ParRow ComputePar(int chance, int bet);

}  // namespace velmora::machine
