/*
 * Checks that FormatUtc and ParseUtc agree on one fixed text form, a UTC time with seven fraction
 * digits and a closing Z. Times built by At go out to text and back, what is finer than 100 ns is
 * cut, and text in another shape must parse to nothing.
 */
#include <gtest/gtest.h>

#include "platform/engine/DateTimeText.h"

namespace velmora {
namespace {

using namespace std::chrono;

// ticks100ns is the fraction of the second in units of 100 ns: 1234567 adds 123'456'700 ns. It
// counts forward before 1970 too, so 23:59:59 with 9999999 lands 100 ns before the epoch.
UtcTime At(int y, unsigned mo, unsigned d, int h, int mi, int s, int64_t ticks100ns) {
    return sys_days{year{y} / mo / d} + hours{h} + minutes{mi} + seconds{s} +
           nanoseconds{ticks100ns * 100};
}

TEST(DateTimeTextTest, FormatsAndParsesBackExactly) {
    // The last two rows lie near the ends of signed 64-bit nanoseconds from 1970, which run from
    // September 1677 to April 2262.
    const struct {
        UtcTime time;
        const char* text;
    } cases[] = {
        {At(2026, 12, 23, 4, 35, 23, 1234567), "2026-12-23T04:35:23.1234567Z"},
        {At(1970, 1, 1, 0, 0, 0, 0), "1970-01-01T00:00:00.0000000Z"},
        {At(1969, 12, 31, 23, 59, 59, 9999999), "1969-12-31T23:59:59.9999999Z"},
        {At(2024, 2, 29, 12, 0, 0, 1), "2024-02-29T12:00:00.0000001Z"},
        {At(2000, 2, 29, 23, 59, 59, 5000000), "2000-02-29T23:59:59.5000000Z"},
        {At(1700, 3, 1, 1, 2, 3, 4), "1700-03-01T01:02:03.0000004Z"},
        {At(2262, 4, 11, 0, 0, 0, 0), "2262-04-11T00:00:00.0000000Z"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatUtc(c.time), c.text);
        const auto parsed = ParseUtc(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(*parsed, c.time) << c.text;
    }
}

TEST(DateTimeTextTest, TruncatesBelowOneHundredNanoseconds) {
    const UtcTime base = At(2026, 1, 2, 3, 4, 5, 6);
    EXPECT_EQ(FormatUtc(base + 99ns), "2026-01-02T03:04:05.0000006Z");
    EXPECT_EQ(*ParseUtc(FormatUtc(base + 99ns)), base);
    // Before 1970 the cut still goes to the earlier tick, not towards zero.
    EXPECT_EQ(FormatUtc(At(1969, 12, 31, 23, 59, 59, 9999999) + 50ns),
              "1969-12-31T23:59:59.9999999Z");
    // This moment belongs to the tick that began 100 ns before 1970; a cut towards zero would give
    // 1970-01-01T00:00:00.0000000Z.
    EXPECT_EQ(FormatUtc(UtcTime{-1ns}), "1969-12-31T23:59:59.9999999Z");
}

TEST(DateTimeTextTest, RoundTripsEveryTickPattern) {
    UtcTime t = At(2030, 6, 15, 0, 0, 0, 0);
    // Steps of 1, 10, 73, 514 ticks and so on change the fraction first, then the time and date.
    // The last step is under 10'000'000 s, about 116 days, so t remains in 2030.
    for (int64_t step = 1; step < 100'000'000'000'000; step = step * 7 + 3) {
        t += nanoseconds{step * 100};
        EXPECT_EQ(ParseUtc(FormatUtc(t)), t) << FormatUtc(t);
    }
}

TEST(DateTimeTextTest, RejectsAnyOtherText) {
    // Among the dates, 1900 divides by 100 but not by 400, so it has no 29 February, unlike 2000
    // above.
    const char* rejected[] = {
        "",
        "2026-12-23T04:35:23Z",
        "2026-12-23T04:35:23.123456Z",
        "2026-12-23T04:35:23.12345678Z",
        "2026-12-23T04:35:23.1234567",
        "2026-12-23T04:35:23.1234567z",
        "2026-12-23T04:35:23.1234567+00:00",
        "2026-12-23 04:35:23.1234567Z",
        "2026-12-23t04:35:23.1234567Z",
        "2026/12/23T04:35:23.1234567Z",
        "2026-12-23T04:35:23,1234567Z",
        " 2026-12-23T04:35:23.1234567Z",
        "2026-12-23T04:35:23.1234567Z ",
        "+026-12-23T04:35:23.1234567Z",
        "2026-1a-23T04:35:23.1234567Z",
        "2026-12-23T04:35:23.-234567Z",
        "2026-00-10T00:00:00.0000000Z",
        "2026-13-10T00:00:00.0000000Z",
        "2026-12-00T00:00:00.0000000Z",
        "2026-12-32T00:00:00.0000000Z",
        "2026-02-29T00:00:00.0000000Z",
        "2026-02-30T00:00:00.0000000Z",
        "1900-02-29T00:00:00.0000000Z",
        "2026-04-31T00:00:00.0000000Z",
        "2026-12-23T24:00:00.0000000Z",
        "2026-12-23T23:60:00.0000000Z",
        "2026-12-23T23:59:60.0000000Z",
        "1000-01-01T00:00:00.0000000Z",  // beyond 64-bit nanoseconds
        "9999-12-31T23:59:59.9999999Z",
    };
    for (const char* text : rejected)
        EXPECT_EQ(ParseUtc(text), std::nullopt) << text;
    // The explicit length keeps the zero byte after the 28 characters, which a plain C string
    // would lose.
    EXPECT_EQ(ParseUtc(std::string("2026-12-23T04:35:23.1234567Z\0", 29)), std::nullopt);
}

}  // namespace
}  // namespace velmora
