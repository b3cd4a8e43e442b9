// Stored date-times: ISO 8601 UTC text with 100 ns precision, e.g. 2026-12-23T04:35:23.1234567Z.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace velmora {

using UtcTime = std::chrono::sys_time<std::chrono::nanoseconds>;

// Drops digits below 100 ns, rounding towards the past.
std::string FormatUtc(UtcTime time);

// Takes only the exact form FormatUtc writes; anything else, or a date that does not exist, is
// nullopt.
std::optional<UtcTime> ParseUtc(const std::string& text);

}  // namespace velmora
