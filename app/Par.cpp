#include <cmath>
#include <cstdio>
#include <ostream>

#include "Assets/Scripts/Game.h"
#include "Tools.h"

namespace velmora::app {

ParRow ComputePar(int chance, int bet) {
    // Probability that a reel stops at s: the whole strip with the chance, else positions 2..28.
    std::array<double, Game::REEL_LENGTH> pStop{};
    double c = chance / 100.0;
    for (int s = 0; s < Game::REEL_LENGTH; ++s)
        pStop[s] = c / 30.0 + ((s >= 2 && s <= 28) ? (1 - c) / 27.0 : 0.0);

    Game game;
    ParRow row;
    row.chance = chance;
    row.bet = bet;
    double mean = 0, meanSq = 0;
    std::array<int32_t, 3> items{};
    for (int a = 0; a < Game::REEL_LENGTH; ++a)
        for (int b = 0; b < Game::REEL_LENGTH; ++b)
            for (int d = 0; d < Game::REEL_LENGTH; ++d) {
                double p = pStop[a] * pStop[b] * pStop[d];
                items = {Game::STRIPS[0][a], Game::STRIPS[1][b], Game::STRIPS[2][d]};
                game.GetWin(items, bet);
                double perCredit = double(game.win) / bet;
                mean += p * perCredit;
                meanSq += p * perCredit * perCredit;
                if (game.win > 0) row.hit += p;
                row.pType[game.win_type] += p;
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
    for (int chance : {35, 65})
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
