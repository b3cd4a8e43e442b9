#include "LocalTime.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>

namespace engine {

namespace {

bool Leap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysIn(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && Leap(y) ? 29 : kDays[m - 1];
}

// Digits at text[at..at+n), all of them.
bool Digits(const std::string& text, size_t at, size_t n, int& out) {
    if (at + n > text.size()) return false;
    for (size_t i = at; i < at + n; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    std::from_chars(text.data() + at, text.data() + at + n, out);
    return true;
}

}  // namespace

bool IsValid(const LocalDateTime& t) {
    return t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
           t.day <= DaysIn(t.year, t.month) && t.hour >= 0 && t.hour < 24 && t.minute >= 0 &&
           t.minute < 60 && t.second >= 0 && t.second < 60;
}

bool FitsUtcTime(const LocalDateTime& t) {
    return IsValid(t) && t.year >= 1678 && t.year <= 2261;
}

LocalDateTime ToLocal(UtcTime t) {
    // glibc's localtime_r reads TZ only once unless told to look again.
    ::tzset();
    auto secs = std::chrono::floor<std::chrono::seconds>(t).time_since_epoch().count();
    std::time_t tt = static_cast<std::time_t>(secs);
    std::tm tm{};
    ::localtime_r(&tt, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

namespace {

std::tm Fields(const LocalDateTime& l) {
    std::tm tm{};
    tm.tm_year = l.year - 1900;
    tm.tm_mon = l.month - 1;
    tm.tm_mday = l.day;
    tm.tm_hour = l.hour;
    tm.tm_min = l.minute;
    tm.tm_sec = l.second;
    return tm;
}

// Seconds the zone is ahead of UTC at instant t.
std::time_t OffsetAt(std::time_t t) {
    std::tm tm{};
    ::localtime_r(&t, &tm);
    return ::timegm(&tm) - t;
}

}  // namespace

UtcTime ToUtc(const LocalDateTime& l) {
    // Not mktime with tm_isdst=-1: glibc resolves a repeated hour from the state its previous call
    // left, so the same fire time could name two instants. A repeated local time takes its first
    // instant, a skipped one the offset from before the change (so it lands after the gap).
    ::tzset();
    std::tm tm = Fields(l);
    const std::time_t wall = ::timegm(&tm);
    const std::time_t before = OffsetAt(wall - 86400), after = OffsetAt(wall + 86400);
    std::time_t chosen = wall - before;
    bool early = OffsetAt(wall - before) == before, late = OffsetAt(wall - after) == after;
    if (early && late)
        chosen = std::min(wall - before, wall - after);
    else if (late)
        chosen = wall - after;
    return UtcTime(std::chrono::seconds(chosen));
}

LocalDateTime LocalNow() {
    return ToLocal(UtcClock::Current().Now());
}

int DayOfYear(const LocalDateTime& t) {
    int day = t.day;
    for (int m = 1; m < t.month; ++m)
        day += DaysIn(t.year, m);
    return day;
}

LocalDateTime AddYears(LocalDateTime t, int n) {
    t.year += n;
    if (t.month == 2 && t.day == 29 && !Leap(t.year)) t.day = 28;
    return t;
}

std::string FormatLocal(const LocalDateTime& t) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return buf;
}

std::optional<LocalDateTime> ParseLocal(const std::string& text) {
    LocalDateTime t;
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':')
        return std::nullopt;
    if (!Digits(text, 0, 4, t.year) || !Digits(text, 5, 2, t.month) || !Digits(text, 8, 2, t.day) ||
        !Digits(text, 11, 2, t.hour) || !Digits(text, 14, 2, t.minute) ||
        !Digits(text, 17, 2, t.second))
        return std::nullopt;
    if (!IsValid(t)) return std::nullopt;
    return t;
}

std::optional<LocalDateTime> ParseDate(const std::string& text) {
    LocalDateTime t;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    if (!Digits(text, 0, 4, t.year) || !Digits(text, 5, 2, t.month) || !Digits(text, 8, 2, t.day))
        return std::nullopt;
    if (!IsValid(t)) return std::nullopt;
    return t;
}

}  // namespace engine
