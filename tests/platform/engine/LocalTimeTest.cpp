// Local date-times follow TZ, read anew at each conversion, across summer-time changes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>

#include "platform/engine/LocalTime.h"

namespace engine {
namespace {

UtcTime Utc(int y, unsigned mo, unsigned d, int h, int mi = 0) {
    using namespace std::chrono;
    return UtcTime(sys_days(year(y) / mo / d) + hours(h) + minutes(mi));
}

TEST(LocalTimeTest, ConversionsFollowTzBothWays) {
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

TEST(LocalTimeTest, OnlyRealDatesParseAndLeapDaysMoveToTheLastOfFebruary) {
    EXPECT_EQ(ParseDate("2024-02-29"), (LocalDateTime{2024, 2, 29, 0, 0, 0}));
    for (const char* bad : {"2023-02-29", "2024-13-01", "2024-00-10", "xxxx-01-01", "2024-1-01",
                            "2024-01-01 ", "", "20240101"})
        EXPECT_FALSE(ParseDate(bad)) << bad;
    for (const char* bad : {"2027-01-01T24:00:00", "2027-01-01 14:00:00", "2027-01-01T14:00"})
        EXPECT_FALSE(ParseLocal(bad)) << bad;
    EXPECT_EQ(AddYears({2024, 2, 29, 15, 0, 0}, 1), (LocalDateTime{2025, 2, 28, 15, 0, 0}));
    EXPECT_EQ(AddYears({2026, 12, 25, 15, 0, 0}, 1), (LocalDateTime{2027, 12, 25, 15, 0, 0}));
    EXPECT_EQ(DayOfYear({2026, 12, 31}), 365);
    EXPECT_EQ(DayOfYear({2028, 12, 31}), 366);
    EXPECT_EQ(DayOfYear({2028, 3, 1}), 61);
}

}  // namespace
}  // namespace engine
