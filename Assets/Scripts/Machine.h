// The slot machine's rules and nothing of its looks: the reel strips, the lucky streak, the draw of
// the stops, the paytable and the settlement of one spin. The game, `velmora par` and
// `velmora simulate` all settle through here. The generator is a template parameter: the game
// passes the engine's shared generator, a simulation a concrete one whose draws inline.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <iterator>

namespace velmora::machine {

constexpr int REEL_COUNT = 3;
constexpr int REEL_LENGTH = 30;
using Strip = std::array<int32_t, REEL_LENGTH>;
using Strips = std::array<Strip, REEL_COUNT>;
using Line = std::array<int32_t, REEL_COUNT>;  // one value per reel: stops, symbols or flags

// Symbol codes on the strips.
namespace symbol {
constexpr int32_t BLANK = 0, TRIPLE_DIAMOND = 1, SEVEN = 2, TRIPLE_BAR = 3, DOUBLE_BAR = 4,
                  SINGLE_BAR = 5, CHERRY = 6;
constexpr int COUNT = 7;
constexpr bool IsBar(int32_t s) {
    return s >= TRIPLE_BAR && s <= SINGLE_BAR;
}
}  // namespace symbol

// Position 0 holds each strip's only triple diamond, between two blanks.
inline constexpr Strips STRIPS = {{
    {1, 0, 6, 0, 4, 0, 5, 0, 3, 0, 2, 0, 5, 0, 2, 0, 3, 0, 4, 0, 5, 0, 3, 0, 2, 0, 4, 0, 6, 0},
    {1, 0, 5, 0, 3, 0, 4, 0, 2, 0, 6, 0, 4, 0, 5, 0, 3, 0, 2, 0, 4, 0, 2, 0, 3, 0, 6, 0, 5, 0},
    {1, 0, 4, 0, 2, 0, 6, 0, 3, 0, 5, 0, 3, 0, 4, 0, 2, 0, 5, 0, 6, 0, 3, 0, 5, 0, 4, 0, 2, 0},
}};

constexpr bool AllSymbols(const Strips& strips) {
    for (const Strip& strip : strips)
        for (int32_t s : strip)
            if (s < 0 || s >= symbol::COUNT) return false;
    return true;
}
static_assert(AllSymbols(STRIPS));

// The values are the ones the game reports as `win_type` (celebrations, achievements).
enum class WinType : int32_t {
    None = 0,
    TripleDiamonds = 1,
    Sevens = 2,
    TripleBars = 3,
    DoubleBars = 4,
    SingleBars = 5,
    Cherries = 6,
    AnyBars = 7,
};
constexpr int WIN_TYPE_COUNT = 8;

// What the symbols beside the triple diamonds make; the diamonds stand in for the matching symbol.
enum class Match {
    AllDiamonds,   // nothing beside them: three triple diamonds
    ThreeOfAKind,  // every other symbol is `symbol`
    MixedBars,     // every other symbol is a bar, not all of one kind
    Cherries,      // exactly `cherries` of the other symbols are cherries
};

struct PayRow {
    int diamonds;  // triple diamonds on the payline
    Match match;
    int32_t symbol;  // ThreeOfAKind only
    int cherries;    // Cherries only
    int pays;        // credits per credit bet; AllDiamonds pays JACKPOT instead
    WinType type;
};

// The fixed three-diamond amounts at bet 1, 2 and 3.
inline constexpr std::array<int32_t, 3> JACKPOT = {1000, 2500, 5000};

// The one paytable: the evaluator, `velmora par` and the paytable screen read it. Rows with the
// same number of diamonds are tried in this order; the first that matches decides.
inline constexpr PayRow PAYTABLE[] = {
    {3, Match::AllDiamonds, 0, 0, 0, WinType::TripleDiamonds},
    {2, Match::ThreeOfAKind, symbol::SEVEN, 0, 720, WinType::Sevens},
    {2, Match::ThreeOfAKind, symbol::TRIPLE_BAR, 0, 360, WinType::TripleBars},
    {2, Match::ThreeOfAKind, symbol::DOUBLE_BAR, 0, 225, WinType::DoubleBars},
    {2, Match::ThreeOfAKind, symbol::SINGLE_BAR, 0, 90, WinType::SingleBars},
    {2, Match::ThreeOfAKind, symbol::CHERRY, 0, 90, WinType::Cherries},
    {1, Match::ThreeOfAKind, symbol::SEVEN, 0, 240, WinType::Sevens},
    {1, Match::ThreeOfAKind, symbol::TRIPLE_BAR, 0, 120, WinType::TripleBars},
    {1, Match::ThreeOfAKind, symbol::DOUBLE_BAR, 0, 75, WinType::DoubleBars},
    {1, Match::ThreeOfAKind, symbol::SINGLE_BAR, 0, 30, WinType::SingleBars},
    {1, Match::ThreeOfAKind, symbol::CHERRY, 0, 30, WinType::Cherries},
    {1, Match::MixedBars, 0, 0, 15, WinType::AnyBars},
    {1, Match::Cherries, 0, 1, 6, WinType::Cherries},
    {0, Match::ThreeOfAKind, symbol::SEVEN, 0, 80, WinType::Sevens},
    {0, Match::ThreeOfAKind, symbol::TRIPLE_BAR, 0, 40, WinType::TripleBars},
    {0, Match::ThreeOfAKind, symbol::DOUBLE_BAR, 0, 25, WinType::DoubleBars},
    {0, Match::ThreeOfAKind, symbol::SINGLE_BAR, 0, 10, WinType::SingleBars},
    {0, Match::ThreeOfAKind, symbol::CHERRY, 0, 10, WinType::Cherries},
    {0, Match::MixedBars, 0, 0, 5, WinType::AnyBars},
    {0, Match::Cherries, 0, 2, 5, WinType::Cherries},
    {0, Match::Cherries, 0, 1, 2, WinType::Cherries},
};

// The index in PAYTABLE of the row that pays for the payline, or -1 when it pays nothing.
constexpr int FindRowIndex(const Line& items) {
    int diamonds = 0, cherries = 0;
    for (int32_t s : items) {
        diamonds += s == symbol::TRIPLE_DIAMOND;
        cherries += s == symbol::CHERRY;
    }
    for (int k = 0; k < int(std::size(PAYTABLE)); ++k) {
        const PayRow& row = PAYTABLE[k];
        if (row.diamonds != diamonds) continue;
        bool match = true;
        for (int32_t s : items) {
            if (s == symbol::TRIPLE_DIAMOND) continue;
            if (row.match == Match::ThreeOfAKind) match = match && s == row.symbol;
            if (row.match == Match::MixedBars) match = match && symbol::IsBar(s);
        }
        if (row.match == Match::Cherries) match = cherries == row.cherries;
        if (match) return k;
    }
    return -1;
}

// The row that pays for the payline, or null when it pays nothing.
inline const PayRow* FindRow(const Line& items) {
    int k = FindRowIndex(items);
    return k < 0 ? nullptr : &PAYTABLE[k];
}

// The pay of one spin and the reels whose symbols flash for it.
struct Payout {
    int32_t win = 0;
    WinType type = WinType::None;
    Line reel_win{};  // 1 on a reel that takes part in the win
    bool operator==(const Payout&) const = default;
};

namespace detail {
// Every payline of real symbols, evaluated once from the table when the program is built.
struct LinePay {
    int16_t perCredit;  // 0 for the fixed three-diamond amounts
    uint8_t type;       // a WinType: four bytes an entry, so a line's entry is a shift away
    uint8_t reels;      // bit i: reel i takes part
};
constexpr std::array<LinePay, symbol::COUNT * symbol::COUNT * symbol::COUNT> MakeLinePays() {
    std::array<LinePay, symbol::COUNT * symbol::COUNT * symbol::COUNT> out{};
    for (int k = 0; k < int(out.size()); ++k) {
        Line items = {k / 49, k / 7 % 7, k % 7};
        int index = FindRowIndex(items);
        if (index < 0) continue;
        const PayRow& row = PAYTABLE[index];
        uint8_t reels = 7;
        // A cherry win flashes the cherries and the diamonds standing in beside them.
        if (row.type == WinType::Cherries) {
            reels = 0;
            for (int i = 0; i < REEL_COUNT; ++i)
                if (items[i] == symbol::CHERRY || items[i] == symbol::TRIPLE_DIAMOND)
                    reels |= uint8_t(1 << i);
        }
        out[k] = {int16_t(row.pays), uint8_t(row.type), reels};
    }
    return out;
}
inline constexpr auto LINE_PAYS = MakeLinePays();
static_assert(LINE_PAYS[0].perCredit == 0 && LINE_PAYS[0].type == uint8_t(WinType::None) &&
              LINE_PAYS[0].reels == 0);  // what a line that is no symbols reads

// The paytable on a payline known to be symbols.
constexpr Payout EvaluateSymbols(const Line& items, int32_t bet) {
    const LinePay& p = LINE_PAYS[(items[0] * 7 + items[1]) * 7 + items[2]];
    Payout out;  // no branch on the outcome: a simulation cannot predict it
    out.type = WinType(p.type);
    out.win = out.type == WinType::TripleDiamonds ? JACKPOT[bet <= 1   ? 0
                                                            : bet == 2 ? 1
                                                                       : 2]
                                                  : p.perCredit * bet;
    for (int i = 0; i < REEL_COUNT; ++i)
        out.reel_win[i] = (p.reels >> i) & 1;
    return out;
}
}  // namespace detail

// The paytable applied to the payline at the bet (1..3; a larger bet pays the bet-3 jackpot).
constexpr Payout Evaluate(const Line& items, int32_t bet) {
    // Not a symbol pays nothing: such a line reads as three blanks, with no branch.
    bool symbols = true;
    for (int32_t s : items)
        symbols &= uint32_t(s) < uint32_t(symbol::COUNT);
    return detail::EvaluateSymbols(symbols ? items : Line{}, bet);
}

// The chance (a percentage) that a reel draws from its whole strip.
constexpr int CHANCE = 35;
constexpr int LUCKY_CHANCE = 65;

// A spin may start with credits left that cover the bet.
constexpr bool CanSpin(int64_t credit, int32_t bet) {
    return credit > 0 && credit >= bet;
}

// The spin's chance; starts, runs down and ends the lucky streak in `lucky_timer`. `credit` is
// counted after the bet was taken.
template <class Rng>
[[gnu::always_inline]] inline int DrawChance(int32_t& lucky_timer, int64_t credit, int32_t bet,
                                             Rng& rng) {
    if (lucky_timer > 0) {
        lucky_timer -= 1;
        return LUCKY_CHANCE;
    }
    bool streak = credit < 10 * int64_t(bet);
    if (!streak) {
        // Per mille: 5 below 1000 credits, 4 below 5000, 3 from there on.
        int odds = credit < 1000 ? 5 : credit < 5000 ? 4 : 3;
        streak = rng.Range(0, 999) < odds;
    }
    if (!streak) return CHANCE;
    lucky_timer = rng.Range(7, 11) - 1;  // this spin is the streak's first
    return LUCKY_CHANCE;
}

// From this credit on (counted after the bet) a spin's chance no longer depends on the credit: no
// streak is forced and the streak's odds stay at their lowest.
constexpr int64_t SteadyCredit(int32_t bet) {
    return 10 * int64_t(bet) > 5000 ? 10 * int64_t(bet) : 5000;
}

// DrawChance for a credit of at least SteadyCredit(bet): the same draws, with no credit to test.
template <class Rng>
[[gnu::always_inline]] inline int DrawSteadyChance(int32_t& lucky_timer, int32_t bet, Rng& rng) {
    return DrawChance(lucky_timer, INT64_MAX, bet, rng);
}

// The stop of each reel, reel 0 first. Outside the chance a reel leaves out position 0 (the
// triple diamond) and its blank neighbours.
template <class Rng>
[[gnu::always_inline]] inline Line DrawStops(int chance, Rng& rng) {
    Line stops;
#pragma GCC unroll 3  // the stops stay in registers
    for (int i = 0; i < REEL_COUNT; ++i) {
        // Bounds picked without a branch: whether a reel draws its whole strip is a coin toss.
        bool whole = rng.Range(0, 99) < chance;
        stops[i] = rng.Range(whole ? 0 : 2, whole ? REEL_LENGTH - 1 : REEL_LENGTH - 2);
    }
    return stops;
}

// Everything one spin decides, at the moment it starts.
struct Settlement {
    int chance = CHANCE;
    Line reel_index{};  // the stops
    Line reel_item{};   // the payline's symbols
    Payout payout;
    bool operator==(const Settlement&) const = default;
};

// One spin's outcome, drawn after the bet was taken from `credit`.
template <class Rng>
[[gnu::always_inline]] inline Settlement Settle(int64_t credit, int32_t bet, int32_t& lucky_timer,
                                                Rng& rng, const Strips& strips = STRIPS) {
    Settlement s;
    s.chance = DrawChance(lucky_timer, credit, bet, rng);
    s.reel_index = DrawStops(s.chance, rng);
    for (int i = 0; i < REEL_COUNT; ++i)
        s.reel_item[i] = strips[i][s.reel_index[i]];
    // The machine's own strips are known to be symbols (a simulation's spin skips the check).
    s.payout =
        &strips == &STRIPS ? detail::EvaluateSymbols(s.reel_item, bet) : Evaluate(s.reel_item, bet);
    return s;
}

// What a spin at one bet wins at each stops of the machine's own strips, for a loop that needs
// only the wins (a simulation's): it reads them here in place of settling. Built through the
// paytable's own evaluation, so every entry is what Settle pays.
class WinTable {
  public:
    explicit constexpr WinTable(int32_t bet) {
        constexpr int weight[REEL_COUNT] = {symbol::COUNT * symbol::COUNT, symbol::COUNT, 1};
        for (int r = 0; r < REEL_COUNT; ++r)
            for (int i = 0; i < REEL_LENGTH; ++i)
                place_[r][i] = int16_t(STRIPS[r][i] * weight[r]);
        for (int k = 0; k < int(win_.size()); ++k) {
            win_[k] = detail::EvaluateSymbols(
                          {k / weight[0], k / weight[1] % symbol::COUNT, k % symbol::COUNT}, bet)
                          .win;
            most_ = win_[k] > most_ ? win_[k] : most_;
        }
    }
    int32_t operator()(const Line& stops) const {
        return win_[place_[0][stops[0]] + place_[1][stops[1]] + place_[2][stops[2]]];
    }
    int32_t Most() const { return most_; }  // the largest win; at a bet from 1 none is below 0

  private:
    std::array<std::array<int16_t, REEL_LENGTH>, REEL_COUNT> place_{};  // symbol x reel's weight
    std::array<int32_t, symbol::COUNT * symbol::COUNT * symbol::COUNT> win_{};
    int32_t most_ = 0;
};

}  // namespace velmora::machine
