#include "LocaleText.h"

#include <cstdio>

#include "Messages.h"

namespace engine {

namespace {

constexpr const char* kMonths[] = {NC_("month", "Jan"), NC_("month", "Feb"), NC_("month", "Mar"),
                                   NC_("month", "Apr"), NC_("month", "May"), NC_("month", "Jun"),
                                   NC_("month", "Jul"), NC_("month", "Aug"), NC_("month", "Sep"),
                                   NC_("month", "Oct"), NC_("month", "Nov"), NC_("month", "Dec")};
constexpr const char* kDays[] = {
    NC_("weekday", "Sun"), NC_("weekday", "Mon"), NC_("weekday", "Tue"), NC_("weekday", "Wed"),
    NC_("weekday", "Thu"), NC_("weekday", "Fri"), NC_("weekday", "Sat")};

int DayOfWeek(const LocalDateTime& t) {
    // Sakamoto's rule.
    static const int k[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    int y = t.year - (t.month < 3);
    return (y + y / 4 - y / 100 + y / 400 + k[t.month - 1] + t.day) % 7;
}

const char* Month(int month) {
    return month >= 1 && month <= 12 ? TrIn("month", kMonths[month - 1]) : "";
}

}  // namespace

std::string ShortTime(int hour, int minute) {
    char hh[8], mm[8];
    std::snprintf(hh, sizeof hh, "%02d", ((hour % 24) + 24) % 24);
    std::snprintf(mm, sizeof mm, "%02d", ((minute % 60) + 60) % 60);
    // TRANSLATORS: a time of day on the 24-hour clock: {0} the hour, {1} the minutes.
    return Format(TrIn("time", "{0}:{1}"), {hh, mm});
}

std::string ShortDate(int month, int day) {
    // TRANSLATORS: a day of the year. {0} the day, {1} the short name of the month.
    return Format(TrIn("date", "{0} {1}"), {std::to_string(day), Month(month)});
}

std::string ShortDateTime(const LocalDateTime& t) {
    int dow = t.month >= 1 && t.month <= 12 ? DayOfWeek(t) : 0;
    // TRANSLATORS: {0} the short name of the weekday, {1} the day, {2} the short name of the
    // month, {3} the year, {4} the time of day.
    return Format(TrIn("date-time", "{0} {1} {2} {3}, {4}"),
                  {TrIn("weekday", kDays[dow]), std::to_string(t.day), Month(t.month),
                   std::to_string(t.year), ShortTime(t.hour, t.minute)});
}

std::string DateTimeWithSeconds(const LocalDateTime& t) {
    char hh[8], mm[8], ss[8];
    std::snprintf(hh, sizeof hh, "%02d", t.hour);
    std::snprintf(mm, sizeof mm, "%02d", t.minute);
    std::snprintf(ss, sizeof ss, "%02d", t.second);
    // TRANSLATORS: {0} the day, {1} the short name of the month, {2} the year.
    std::string date = Format(TrIn("date with year", "{0} {1} {2}"),
                              {std::to_string(t.day), Month(t.month), std::to_string(t.year)});
    // TRANSLATORS: {0} the hour 00-23, {1} the minutes, {2} the seconds.
    std::string time = Format(TrIn("time with seconds", "{0}:{1}:{2}"), {hh, mm, ss});
    // TRANSLATORS: {0} a date, {1} a time of day.
    return Format(TrIn("date and time", "{0}, {1}"), {date, time});
}

std::string Percentage(double percent, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals < 0 ? 0 : decimals > 6 ? 6 : decimals, percent);
    std::string number = buf;
    if (size_t dot = number.find('.'); dot != std::string::npos)
        // TRANSLATORS: the decimal separator.
        number.replace(dot, 1, TrIn("decimal", "."));
    // TRANSLATORS: a percentage; {0} the number.
    return Format(TrIn("percent", "{0}%"), {number});
}

std::string GroupedNumber(int64_t n) {
    // TRANSLATORS: the separator between groups of three digits in large numbers.
    std::string sep = TrIn("digits", ",");
    std::string digits = std::to_string(n < 0 ? -(n + 1) + uint64_t(1) : uint64_t(n));
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += sep;
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}

}  // namespace engine
