// The last spins, newest first, as a classic machine's last-game recall: kept in the store under
// "LastSpins" as "time|bet|stop,stop,stop|win" entries joined by ";".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Assets/Scripts/Machine.h"
#include "platform/engine/UtcClock.h"

namespace velmora {

struct SpinRecord {
    engine::UtcTime time{};
    int32_t bet = 1;
    machine::Line stops{};
    int64_t win = 0;
    bool operator==(const SpinRecord&) const = default;
};

struct SpinHistory {
    static constexpr const char* KEY = "LastSpins";
    static constexpr size_t MAX_SPINS = 10;
    static constexpr size_t MAX_TEXT = 2048;  // ten entries take about 600 characters

    // Null for text that is not exactly what Format writes (too long, too many entries, a bet
    // outside 1..3, a stop off the strip, a negative win): the caller starts an empty history.
    static std::optional<std::vector<SpinRecord>> Parse(const std::string& text);
    static std::string Format(const std::vector<SpinRecord>& spins);
    // `spin` first, the oldest dropped past MAX_SPINS.
    static void Add(std::vector<SpinRecord>& spins, const SpinRecord& spin);
};

}  // namespace velmora
