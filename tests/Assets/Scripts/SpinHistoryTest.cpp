// The recall of the last spins: its text in the store, read strictly, and kept to ten spins.
#include "Assets/Scripts/SpinHistory.h"

#include <gtest/gtest.h>

#include "platform/engine/DateTimeText.h"

namespace velmora {
namespace {

SpinRecord At(int k) {
    return {*ParseUtc("2026-12-23T04:00:00.0000000Z") + std::chrono::seconds(k),
            1 + k % 3,
            {k % 30, (k + 7) % 30, 29},
            int64_t(k) * 5};
}

TEST(SpinHistory, KeepsTheTenNewestAndReadsBackWhatItWrote) {
    std::vector<SpinRecord> spins;
    for (int k = 0; k < 13; ++k)
        SpinHistory::Add(spins, At(k));
    ASSERT_EQ(spins.size(), 10u);
    EXPECT_EQ(spins.front(), At(12));
    EXPECT_EQ(spins.back(), At(3));
    EXPECT_EQ(SpinHistory::Parse(SpinHistory::Format(spins)), spins);
    EXPECT_EQ(SpinHistory::Format({At(2)}), "2026-12-23T04:00:02.0000000Z|3|2,9,29|10");
    EXPECT_EQ(SpinHistory::Parse(""), std::vector<SpinRecord>{});
}

TEST(SpinHistory, DamagedTextIsRefusedWhole) {
    const std::string good = "2026-12-23T04:00:02.0000000Z|3|2,9,29|10";
    std::string eleven = good;
    for (int k = 0; k < 10; ++k)
        eleven += ";" + good;
    const char* bad[] = {
        "2026-12-23T04:00:02Z|3|2,9,29|10",                            // not the store's time form
        "2026-12-23T04:00:02.0000000Z|4|2,9,29|10",                    // bet beyond 3
        "2026-12-23T04:00:02.0000000Z|0|2,9,29|10",                    // bet below 1
        "2026-12-23T04:00:02.0000000Z|3|2,9,30|10",                    // stop off the strip
        "2026-12-23T04:00:02.0000000Z|3|2,-1,29|10",                   // negative stop
        "2026-12-23T04:00:02.0000000Z|3|2,9|10",                       // two reels
        "2026-12-23T04:00:02.0000000Z|3|2,9,29|-5",                    // negative win
        "2026-12-23T04:00:02.0000000Z|3|2,9,29|1e3",                   // not a whole number
        "2026-12-23T04:00:02.0000000Z|3|2,9,29|10|x",                  // a field too many
        "2026-12-23T04:00:02.0000000Z|3|2,9,29|10;",                   // an empty entry
        "2026-12-23T04:00:02.0000000Z|3| 2,9,29|10",                   // padding
        "2026-12-23T04:00:02.0000000Z|3|2,9,29|99999999999999999999",  // past 64 bits
    };
    for (const char* text : bad)
        EXPECT_EQ(SpinHistory::Parse(text), std::nullopt) << text;
    EXPECT_EQ(SpinHistory::Parse(eleven), std::nullopt) << "eleven entries";
    EXPECT_EQ(SpinHistory::Parse(std::string(3000, '1')), std::nullopt) << "too long";
    EXPECT_TRUE(SpinHistory::Parse(good));
}

}  // namespace
}  // namespace velmora
