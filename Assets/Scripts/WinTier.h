// How big a win is, by its multiple of the bet; each tier above a small win celebrates its own way.
#pragma once

#include <cstdint>

namespace velmora {

enum class WinTier { None, Small, Nice, Big, Jackpot };

constexpr int32_t NICE_MULTIPLE = 5;
constexpr int32_t BIG_MULTIPLE = 20;

// Three triple diamonds are the jackpot whatever they pay; otherwise the win over the bet.
constexpr WinTier TierOf(int32_t win, int32_t bet, int32_t win_type) {
    if (win <= 0) return WinTier::None;
    if (win_type == 1) return WinTier::Jackpot;
    int32_t multiple = win / (bet > 0 ? bet : 1);
    if (multiple >= BIG_MULTIPLE) return WinTier::Big;
    if (multiple >= NICE_MULTIPLE) return WinTier::Nice;
    return WinTier::Small;
}

}  // namespace velmora
