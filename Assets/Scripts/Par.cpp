/*
 * Walks all stop combinations of the three reels and lets the machine's own Evaluate decide each
 * win, so the figures follow the strips and the pays without a second copy of the rules.
 */
#include "Par.h"

#include <algorithm>
#include <cmath>

#include "Machine.h"

namespace velmora::machine {

ParRow ComputePar(int chance, int bet) {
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
                // The reels stop independently, so their probabilities multiply.
                double p = pStop[a] * pStop[b] * pStop[d];
                Payout pay = Evaluate({STRIPS[0][a], STRIPS[1][b], STRIPS[2][d]}, bet);
                // Wins are divided by the bet, which must not be zero.
                double perCredit = double(pay.win) / bet;
                mean += p * perCredit;
                meanSq += p * perCredit * perCredit;
                if (pay.win > 0) row.hit += p;
                row.pType[int(pay.type)] += p;
            }
    row.rtp = mean;
    // Rounding can push the variance just below zero, and its root would then be NaN.
    row.sd = std::sqrt(std::max(0.0, meanSq - mean * mean));
    return row;
}

}  // namespace velmora::machine
