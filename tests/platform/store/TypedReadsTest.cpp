/*
 * Pins down how stored text is turned into numbers, using the memory store so that no file is
 * involved. A table lists texts with the result expected as a 32-bit and as a 64-bit number, and
 * one loop reads each entry both ways. Two further tests cover the string getter's default and
 * numbers written through the typed setters. Text that is not a whole decimal in range gives the
 * caller's default, not a partial or clipped number.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

#include "platform/store/MemoryPreferenceStore.h"

namespace velmora {
namespace {

// The two defaults differ from each other and from the numbers in the table, so a fallback cannot
// be mistaken for a parsed value.
constexpr int32_t kIntDef = -99;
constexpr int64_t kLongDef = -9999;

struct TypedCase {
    // nullopt means the key is not written at all, which is a different case from an empty string.
    std::optional<std::string> stored;
    int32_t asInt;
    int64_t asLong;
};

// Each text read both ways, so a value that fits one type but not the other shows it.
const TypedCase kCases[] = {
    {std::nullopt, kIntDef, kLongDef},
    {"", kIntDef, kLongDef},
    {"42", 42, 42},
    {"  42 ", 42, 42},
    {"\t\n42\r\n", 42, 42},
    {"+7", 7, 7},
    {"-0", 0, 0},
    {"-15", -15, -15},
    {"007", 7, 7},
    {"12abc", kIntDef, kLongDef},
    {"4 2", kIntDef, kLongDef},
    {"+-1", kIntDef, kLongDef},
    {"-+1", kIntDef, kLongDef},
    {"++1", kIntDef, kLongDef},
    {"+", kIntDef, kLongDef},
    {"-", kIntDef, kLongDef},
    {" ", kIntDef, kLongDef},
    {"1.0", kIntDef, kLongDef},
    {"0x10", kIntDef, kLongDef},
    {"1e3", kIntDef, kLongDef},
    {"True", kIntDef, kLongDef},
    {"\xD9\xA3", kIntDef, kLongDef},  // a non-ASCII digit
    {"2147483647", INT32_MAX, INT32_MAX},
    {"-2147483648", INT32_MIN, INT32_MIN},
    {"2147483648", kIntDef, 2147483648LL},
    {"-2147483649", kIntDef, -2147483649LL},
    {"5000000000", kIntDef, 5000000000LL},
    {"9223372036854775807", kIntDef, INT64_MAX},
    {"-9223372036854775808", kIntDef, INT64_MIN},
    {"9223372036854775808", kIntDef, kLongDef},
    {"-9223372036854775809", kIntDef, kLongDef},
    {"99999999999999999999999", kIntDef, kLongDef},
};

TEST(TypedReadsTest, ParsesOnlyWholeDecimalsThatFit) {
    for (const auto& c : kCases) {
        // A new store per entry, so the missing-key case finds nothing left by another.
        MemoryPreferenceStore store;
        if (c.stored) store.Write("k", *c.stored);
        const std::string shown = c.stored ? "\"" + *c.stored + "\"" : "(missing)";
        EXPECT_EQ(store.GetInt("k", kIntDef), c.asInt) << shown;
        EXPECT_EQ(store.GetLong("k", kLongDef), c.asLong) << shown;
    }
}

// Text that is no number, blanks included, comes back unchanged; the trimming done for numbers
// does not apply here.
TEST(TypedReadsTest, GetStringFallsBackOnlyWhenMissing) {
    MemoryPreferenceStore store;
    EXPECT_EQ(store.GetString("k", "def"), "def");
    store.Write("k", "");
    EXPECT_EQ(store.GetString("k", "def"), "");
    store.Write("k", " 12abc ");
    EXPECT_EQ(store.GetString("k", "def"), " 12abc ");
}

TEST(TypedReadsTest, TypedWritesReadBackAtOnce) {
    MemoryPreferenceStore store;
    // Zero, both signs and the two ends of the range. Each is read as a 64-bit number too, which
    // must keep the sign.
    for (int32_t v : {0, -1, 1, INT32_MIN, INT32_MAX}) {
        store.SetInt("i", v);
        EXPECT_EQ(store.GetInt("i", kIntDef), v);
        EXPECT_EQ(store.GetLong("i", kLongDef), v);
    }
    for (int64_t v : {int64_t{0}, int64_t{-5000000000}, INT64_MIN, INT64_MAX}) {
        store.SetLong("l", v);
        EXPECT_EQ(store.GetLong("l", kLongDef), v);
    }
    store.SetLong("l", 5000000000LL);
    // 5000000000 is above INT32_MAX, 2147483647, so the 32-bit read gives the default.
    EXPECT_EQ(store.GetInt("l", kIntDef), kIntDef);
    store.SetString("s", "7");
    EXPECT_EQ(store.GetInt("s", kIntDef), 7);
    // The last number written in the loop was INT32_MAX, and the raw text is its plain decimal
    // form, "2147483647".
    EXPECT_EQ(*store.Read("i"), std::to_string(INT32_MAX));
}

}  // namespace
}  // namespace velmora
