#include <cmath>
#include <cstdio>
#include <ostream>

#include "Assets/Scripts/Machine.h"
#include "Tools.h"

namespace velmora::app {

ParRow ComputePar(int chance, int bet) {
    using machine::REEL_LENGTH;
    using machine::STRIPS;
    // Probability that a reel stops at s: the whole strip with the chance, else positions 2..28.
    std::array<double, REEL_LENGTH> pStop{};
    double c = chance / 100.0;
    for (int s = 0; s < REEL_LENGTH; ++s)
        pStop[s] = c / REEL_LENGTH + ((s >= 2 && s <= REEL_LENGTH - 2) ? (1 - c) / 27.0 : 0.0);

    ParRow row;
    row.chance = chance;
    row.bet = bet;
    double mean = 0, meanSq = 0;
    for (int a = 0; a < REEL_LENGTH; ++a)
        for (int b = 0; b < REEL_LENGTH; ++b)
            for (int d = 0; d < REEL_LENGTH; ++d) {
                double p = pStop[a] * pStop[b] * pStop[d];
                machine::Payout pay =
                    machine::Evaluate({STRIPS[0][a], STRIPS[1][b], STRIPS[2][d]}, bet);
                double perCredit = double(pay.win) / bet;
                mean += p * perCredit;
                meanSq += p * perCredit * perCredit;
                if (pay.win > 0) row.hit += p;
                row.pType[int(pay.type)] += p;
            }
    row.rtp = mean;
    row.sd = std::sqrt(std::max(0.0, meanSq - mean * mean));
    return row;
}

void PrintPar(std::ostream& out, bool json) {
    char buf[256];
    if (json)
        out << "[";
    else
        out << "chance bet      rtp      hit       sd   p(type 0..7)\n";
    bool first = true;
    for (int chance : {machine::CHANCE, machine::LUCKY_CHANCE})
        for (int bet = 1; bet <= 3; ++bet) {
            ParRow r = ComputePar(chance, bet);
            if (json) {
                std::snprintf(buf, sizeof buf,
                              "%s\n  {\"chance\": %d, \"bet\": %d, \"rtp\": %.10g, \"hit\": %.10g, "
                              "\"sd\": %.10g, \"p_type\": {",
                              first ? "" : ",", chance, bet, r.rtp, r.hit, r.sd);
                out << buf;
                for (int t = 0; t < 8; ++t) {
                    std::snprintf(buf, sizeof buf, "%s\"%d\": %.10g", t ? ", " : "", t, r.pType[t]);
                    out << buf;
                }
                out << "}}";
            } else {
                std::snprintf(buf, sizeof buf, "%6d %3d %8.4f %8.4f %8.4f  ", chance, bet, r.rtp,
                              r.hit, r.sd);
                out << buf;
                for (int t = 0; t < 8; ++t) {
                    std::snprintf(buf, sizeof buf, " %.6f", r.pType[t]);
                    out << buf;
                }
                out << "\n";
            }
            first = false;
        }
    if (json) out << "\n]\n";
}

}  // namespace velmora::app
