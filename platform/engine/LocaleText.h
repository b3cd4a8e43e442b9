// Dates, times and numbers the way the player's language writes them (the catalogue in use,
// Messages.h): the patterns and the names of months and days are texts of the catalogue.
#pragma once

#include <cstdint>
#include <string>

#include "LocalTime.h"

namespace engine {

// "Fri 1 Jan 2027, 14:00" in English, "Fr., 1. Jan. 2027, 14:00" in German.
std::string ShortDateTime(const LocalDateTime& t);
// "14:05" (or "14h05"): the 24-hour clock.
std::string ShortTime(int hour, int minute);
// "1 Jan", "1. Jan.", "1月1日": the day of a date without its year.
std::string ShortDate(int month, int day);
// "23 Dec 2026, 20:00:05", "23. Dez. 2026, 20:00:05", "2026年12月23日 20:00:05".
std::string DateTimeWithSeconds(const LocalDateTime& t);
// 1234567 as "1,234,567" or "1.234.567".
std::string GroupedNumber(int64_t n);
// 95.3 as "95.3%", "95,3 %".
std::string Percentage(double percent, int decimals);

}  // namespace engine
