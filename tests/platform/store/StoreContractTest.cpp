// The memory store stands in for the SQLite one in the game's tests, so both must agree.
#include <gtest/gtest.h>

#include <memory>

#include "TempDir.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/store/SqlitePreferenceStore.h"

namespace velmora {
namespace {

struct MemoryMaker {
    std::unique_ptr<PreferenceStore> Make() { return std::make_unique<MemoryPreferenceStore>(); }
};

// Owns the directory its store works in, so the maker has to outlive the store.
struct SqliteMaker {
    testing::TempDir dir;
    std::unique_ptr<PreferenceStore> Make() {
        auto store = SqlitePreferenceStore::Open(dir.path(), "", [](const std::string&) {});
        // Open falls back to memory when it cannot use the disk. Without this check the suite
        // could pass without touching SQLite.
        EXPECT_TRUE(store->IsPersistent());
        return store;
    }
};

template <typename Maker>
class StoreContractTest : public ::testing::Test {
  protected:
    // Declared before store, so it is built first and destroyed last; the directory is still there
    // when the store closes.
    Maker maker;
    std::unique_ptr<PreferenceStore> store = maker.Make();
};

using Makers = ::testing::Types<MemoryMaker, SqliteMaker>;
TYPED_TEST_SUITE(StoreContractTest, Makers);

TYPED_TEST(StoreContractTest, ReadsBackWhatWasWritten) {
    // The base class depends on the type parameter, so its member has to be reached through this.
    PreferenceStore& s = *this->store;
    EXPECT_EQ(s.Read("credits"), std::nullopt);
    s.Write("credits", "100");
    EXPECT_EQ(s.Read("credits"), "100");
    s.Write("credits", "250");
    EXPECT_EQ(s.Read("credits"), "250");

    // The explicit length 3 keeps the zero byte and the "b" behind it; a plain literal would end
    // at the zero. The last entry would do harm if keys or values were pasted into SQL text.
    const std::string awkward[] = {"", std::string("a\0b", 3), "ümlaut ★", std::string(100000, 'x'),
                                   "'); DROP TABLE prefs; --"};
    for (const auto& value : awkward) {
        s.Write("value", value);
        EXPECT_EQ(s.Read("value"), value);
        // The same text is used as a key too, so the empty string and the one with a zero byte
        // must work as names.
        s.Write(value, "as key");
        EXPECT_EQ(s.Read(value), "as key");
    }
    // The empty key was written in the first round and still holds its value after the later ones,
    // apart from a missing key.
    EXPECT_EQ(s.GetString("", "def"), "as key");
}

TYPED_TEST(StoreContractTest, ListsKeysSortedAndRemoves) {
    PreferenceStore& s = *this->store;
    EXPECT_TRUE(s.Keys().empty());
    for (const char* key : {"zeta", "alpha", "Mid", "alpha2", "alpha"})
        s.Write(key, "v");
    // Order is by byte value, so "Mid" comes before the lower-case names, and "alpha" before the
    // longer "alpha2". Written twice, "alpha" is listed once.
    EXPECT_EQ(s.Keys(), (std::vector<std::string>{"Mid", "alpha", "alpha2", "zeta"}));

    EXPECT_TRUE(s.Remove("alpha"));
    EXPECT_FALSE(s.Remove("alpha"));
    EXPECT_FALSE(s.Remove("never"));
    EXPECT_EQ(s.Read("alpha"), std::nullopt);
    // Removing "alpha" must match the whole name and leave "alpha2" alone.
    EXPECT_EQ(s.Read("alpha2"), "v");
    EXPECT_EQ(s.Keys(), (std::vector<std::string>{"Mid", "alpha2", "zeta"}));
}

TYPED_TEST(StoreContractTest, TypedValuesRoundTrip) {
    PreferenceStore& s = *this->store;
    s.SetInt("i", INT32_MIN);
    s.SetLong("l", INT64_MAX);
    s.SetString("s", " 12 ");
    EXPECT_EQ(s.GetInt("i", 0), INT32_MIN);
    EXPECT_EQ(s.GetLong("l", 0), INT64_MAX);
    // INT64_MAX does not fit in 32 bits, so the default 5 comes back instead of a cut-off number.
    EXPECT_EQ(s.GetInt("l", 5), 5);
    // Spaces around the digits are accepted for numbers.
    EXPECT_EQ(s.GetInt("s", 0), 12);
    EXPECT_EQ(s.GetString("missing", "d"), "d");
    s.SetString("empty", "");
    EXPECT_EQ(s.GetInt("empty", 3), 3);
    // A stored empty string counts as present for GetString, while GetInt above treats it as no
    // number.
    EXPECT_EQ(s.GetString("empty", "d"), "");
}

}  // namespace
}  // namespace velmora
