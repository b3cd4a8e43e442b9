// Local wall-clock date-times. The zone is the process's: it follows TZ, read anew at every
// conversion so a test (or a player) that changes TZ sees the change at once.
#pragma once

#include <compare>
#include <optional>
#include <string>

#include "UtcClock.h"

namespace engine {

struct LocalDateTime {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    auto operator<=>(const LocalDateTime&) const = default;
};

// The local date-time of t, whole seconds (the fraction dropped).
LocalDateTime ToLocal(UtcTime t);
// The instant that local date-time names, the same every time: a time repeated by a clock change
// takes its first instant, a skipped one is read with the offset from before the change. Only for
// a local time that FitsUtcTime.
UtcTime ToUtc(const LocalDateTime& local);
// A real date-time whose instant a UtcTime can hold: years 1678 to 2261 (64-bit nanoseconds
// around 1970, whatever the zone's offset).
bool FitsUtcTime(const LocalDateTime& t);
// The local date-time now, from the injectable UTC clock.
LocalDateTime LocalNow();

int DayOfYear(const LocalDateTime& t);  // 1 on 1 January
bool IsValid(const LocalDateTime& t);   // a real calendar day, years 1..9999
// The same day and time n years on; 29 February becomes 28 February in a common year.
LocalDateTime AddYears(LocalDateTime t, int n);

// "2027-01-01T14:00:00"
std::string FormatLocal(const LocalDateTime& t);
// Exactly the form FormatLocal writes, and a real date-time; else nullopt.
std::optional<LocalDateTime> ParseLocal(const std::string& text);
// "YYYY-MM-DD" as local midnight of a real day; else nullopt.
std::optional<LocalDateTime> ParseDate(const std::string& text);

}  // namespace engine
