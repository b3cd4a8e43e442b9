// Local date-times follow TZ, read anew at each conversion, across summer-time changes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>

#include "platform/engine/LocalTime.h"

namespace engine {
namespace {

// Builds the expected instants by calendar arithmetic alone, so they do not depend on TZ or on the
// conversions under test.
UtcTime Utc(int y, unsigned mo, unsigned d, int h, int mi = 0) {
    using namespace std::chrono;
    return UtcTime(sys_days(year(y) / mo / d) + hours(h) + minutes(mi));
}

// Each case is checked from UTC to local, back again, and through the text form, so an error in
// one direction cannot hide behind its opposite.
TEST(LocalTimeTest, ConversionsFollowTzBothWays) {
    // The cases cross a year's end in both directions and include an offset that is not whole
    // hours: 09:00 UTC plus 5:30 is 14:30 in Kolkata.
    struct Case {
        const char* zone;
        UtcTime utc;
        LocalDateTime local;
    } cases[] = {
        {"UTC", Utc(2026, 12, 31, 23, 30), {2026, 12, 31, 23, 30, 0}},
        {"Europe/Berlin", Utc(2026, 12, 31, 23, 30), {2027, 1, 1, 0, 30, 0}},
        {"Europe/Berlin", Utc(2027, 7, 4, 10), {2027, 7, 4, 12, 0, 0}},  // summer time
        {"America/New_York", Utc(2027, 1, 1, 3), {2026, 12, 31, 22, 0, 0}},
        {"Asia/Kolkata", Utc(2026, 6, 1, 9), {2026, 6, 1, 14, 30, 0}},
    };
    const char* old = ::getenv("TZ");
    // The value is copied because setenv may invalidate the pointer getenv returned. An unset TZ
    // is remembered through the null pointer, since unset and empty differ.
    std::string saved = old ? old : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        ::setenv("TZ", c.zone, 1);
        EXPECT_EQ(ToLocal(c.utc), c.local);
        EXPECT_EQ(ToUtc(c.local), c.utc);
        EXPECT_EQ(ParseLocal(FormatLocal(c.local)), c.local);
    }
    if (old)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
}

// A repeated or skipped hour names one instant whatever was converted before it.
TEST(LocalTimeTest, ARepeatedOrSkippedHourResolvesTheSameWayEveryTime) {
    // In Berlin the repeated 02:30 is taken at UTC+2, giving 00:30 UTC, and the skipped 02:30 at
    // UTC+1, giving 01:30 UTC.
    struct Case {
        const char* zone;
        LocalDateTime local;
        UtcTime utc;
    } cases[] = {
        // Fall back: the first 02:30 (summer time) is taken.
        {"Europe/Berlin", {2027, 10, 31, 2, 30, 0}, Utc(2027, 10, 31, 0, 30)},
        {"America/New_York", {2027, 11, 7, 1, 30, 0}, Utc(2027, 11, 7, 5, 30)},
        // Spring forward: 02:30 does not exist and is read with winter time.
        {"Europe/Berlin", {2027, 3, 28, 2, 30, 0}, Utc(2027, 3, 28, 1, 30)},
        {"America/New_York", {2027, 3, 14, 2, 30, 0}, Utc(2027, 3, 14, 7, 30)},
    };
    const char* old = ::getenv("TZ");
    std::string saved = old ? old : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        ::setenv("TZ", c.zone, 1);
        // Converting a winter and a summer time first must not change the answer.
        for (LocalDateTime primer :
             {LocalDateTime{2027, 1, 15, 12, 0, 0}, LocalDateTime{2027, 7, 15, 12, 0, 0}}) {
            // The result is dropped on purpose: the call matters only for any state it might leave
            // behind for the next conversion.
            ToUtc(primer);
            EXPECT_EQ(ToUtc(c.local), c.utc);
        }
    }
    if (old)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
}

TEST(LocalTimeTest, OnlyRealDatesParseAndLeapDaysMoveToTheLastOfFebruary) {
    EXPECT_EQ(ParseDate("2024-02-29"), (LocalDateTime{2024, 2, 29, 0, 0, 0}));
    // Besides impossible dates, these cover a missing leading zero, a trailing space, empty text
    // and missing dashes: the whole string must have the exact form.
    for (const char* bad : {"2023-02-29", "2024-13-01", "2024-00-10", "xxxx-01-01", "2024-1-01",
                            "2024-01-01 ", "", "20240101"})
        EXPECT_FALSE(ParseDate(bad)) << bad;
    // Hour 24, a space in place of the T, and missing seconds are each refused.
    for (const char* bad : {"2027-01-01T24:00:00", "2027-01-01 14:00:00", "2027-01-01T14:00"})
        EXPECT_FALSE(ParseLocal(bad)) << bad;
    // 2025 has no 29 February, so the day drops to the 28th while the time of day is kept.
    EXPECT_EQ(AddYears({2024, 2, 29, 15, 0, 0}, 1), (LocalDateTime{2025, 2, 28, 15, 0, 0}));
    EXPECT_EQ(AddYears({2026, 12, 25, 15, 0, 0}, 1), (LocalDateTime{2027, 12, 25, 15, 0, 0}));
    EXPECT_EQ(DayOfYear({2026, 12, 31}), 365);
    EXPECT_EQ(DayOfYear({2028, 12, 31}), 366);
    // Days count from 1, so in a leap year 1 March is 31 + 29 + 1 = 61.
    EXPECT_EQ(DayOfYear({2028, 3, 1}), 61);
}

}  // namespace
}  // namespace engine
