/*
 * Prints the paytable's computed figures, one row for each pairing of the two chance settings with
 * bets 1 to 3, as a JSON array or a fixed-width table. ComputePar supplies the numbers and
 * PrintPar only formats them, reusing one buffer piece by piece.
 */
#include <cmath>
#include <cstdio>
#include <ostream>

#include "Assets/Scripts/Machine.h"
#include "Assets/Scripts/Par.h"
#include "Tools.h"

namespace velmora::app {

void PrintPar(std::ostream& out, bool json) {
    char buf[256];
    if (json)
        out << "[";
    else
        out << "chance bet      rtp      hit       sd   p(type 0..7)\n";
    // Decides whether a comma goes in front of a JSON object, so the array ends without a trailing
    // one.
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
                // The type numbers are quoted because JSON allows only strings as object names.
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
