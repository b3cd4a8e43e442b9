/*
 * Converts between UTC time points and one fixed 28-character text. ParseUtc checks the shape
 * first, then the calendar and clock ranges, and last whether the result fits in 64 bits.
 */
#include "platform/engine/DateTimeText.h"

#include <cstdio>
#include <string_view>

namespace velmora {
namespace {

using namespace std::chrono;
using Ticks = duration<int64_t, std::ratio<1, 10'000'000>>;

// A 'd' stands for a digit and other characters for themselves. The offsets in ParseUtc follow
// this layout, so change both together.
constexpr std::string_view kPattern = "dddd-dd-ddTdd:dd:dd.dddddddZ";

// Does not check the characters; ParseUtc has matched them to the pattern before.
int Digits(const std::string& text, size_t pos, size_t count) {
    int value = 0;
    for (size_t i = pos; i < pos + count; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

}  // namespace

std::string FormatUtc(UtcTime time) {
    // floor keeps times before 1970 right: -50 ns becomes tick -1, its day is -1, and the text
    // reads 1969-12-31T23:59:59.9999999Z.
    const auto ticks = floor<Ticks>(time);
    const auto day = floor<days>(ticks);
    const year_month_day date{day};
    const hh_mm_ss<Ticks> clock{ticks - day};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%07lldZ", int(date.year()),
                  unsigned(date.month()), unsigned(date.day()), int(clock.hours().count()),
                  int(clock.minutes().count()), int(clock.seconds().count()),
                  static_cast<long long>(clock.subseconds().count()));
    return text;
}

std::optional<UtcTime> ParseUtc(const std::string& text) {
    if (text.size() != kPattern.size()) return std::nullopt;
    for (size_t i = 0; i < kPattern.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (kPattern[i] == 'd' ? !digit : text[i] != kPattern[i]) return std::nullopt;
    }
    const int y = Digits(text, 0, 4), mo = Digits(text, 5, 2), d = Digits(text, 8, 2);
    const int h = Digits(text, 11, 2), mi = Digits(text, 14, 2), s = Digits(text, 17, 2);
    const int64_t frac = Digits(text, 20, 7);
    const year_month_day date{year{y}, month(unsigned(mo)), day(unsigned(d))};
    if (!date.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;

    // Nanoseconds in 64 bits reach only about 1677..2262.
    const int64_t secs =
        int64_t(sys_days{date}.time_since_epoch().count()) * 86400 + h * 3600 + mi * 60 + s;
    // The fraction is always added, before 1970 too: the text above gives -1 s + 999999900 ns =
    // -100 ns.
    int64_t ns = 0;
    if (__builtin_mul_overflow(secs, int64_t{1'000'000'000}, &ns) ||
        __builtin_add_overflow(ns, frac * 100, &ns)) {
        return std::nullopt;
    }
    return UtcTime{nanoseconds{ns}};
}

}  // namespace velmora
