// The sealing itself: a fixed nonce, a value that opens under another key's row, or a flipped
// byte that goes unnoticed would each pass every test of the store above it.
#include <gtest/gtest.h>
#include <sodium.h>

#include <array>
#include <set>

#include "platform/store/StoreCipher.h"

namespace velmora::store_detail {
namespace {

// Builds a repeatable key by steps of 31, cut to a byte: seed 7 gives 7, 38, 69 and so on, and at
// i = 9 the sum 286 wraps to 30. Different seeds below 256 give keys that differ in every byte.
DeviceKey KeyOf(unsigned char seed) {
    DeviceKey k{};
    for (size_t i = 0; i < k.size(); ++i)
        k[i] = static_cast<unsigned char>(seed + i * 31);
    return k;
}

struct StoreCipherTest : ::testing::Test {
    // sodium_init returns 1 when the library is already initialised, as it is from the second test
    // on, so anything from 0 up is success.
    void SetUp() override { ASSERT_GE(sodium_init(), 0); }
    StoreCipher cipher{KeyOf(7)};
};

TEST_F(StoreCipherTest, SameValueSealedTwiceDiffersAndBothOpen) {
    const Bytes id = cipher.Id("Credit");
    const Bytes a = cipher.SealValue("300", id), b = cipher.SealValue("300", id);
    // Equal lengths show that the difference checked next lies in the bytes and not in the size.
    ASSERT_EQ(a.size(), b.size());
    EXPECT_NE(a, b);
    // The sealed form starts with its 24-byte nonce, so the first 24 bytes can be compared on
    // their own.
    constexpr size_t kNonce = 24;
    EXPECT_NE(Bytes(a.begin(), a.begin() + kNonce), Bytes(b.begin(), b.begin() + kNonce));
    EXPECT_NE(Bytes(a.begin(), a.begin() + kNonce), Bytes(kNonce, 0)) << "a nonce of zeros";
    EXPECT_EQ(cipher.OpenValue(a.data(), a.size(), id), "300");
    EXPECT_EQ(cipher.OpenValue(b.data(), b.size(), id), "300");
}

// Every one of the 24 nonce bytes is random: a nonce drawn only in part would repeat far sooner.
TEST_F(StoreCipherTest, EveryNonceByteVariesAcrossSeals) {
    constexpr size_t kNonce = 24;
    const Bytes id = cipher.Id("Credit");
    // Names and values go through separate sealing calls, so both are checked.
    for (bool name : {false, true}) {
        SCOPED_TRACE(name ? "name" : "value");
        std::array<std::set<unsigned char>, kNonce> seen;
        // With 64 seals, the 63 later bytes at a position would each have to match the first, a
        // chance of 1 in 256 to the 63rd power, which is 2^504.
        for (int n = 0; n < 64; ++n) {
            const Bytes sealed = name ? cipher.SealName("Credit", id) : cipher.SealValue("300", id);
            ASSERT_GT(sealed.size(), kNonce);
            for (size_t at = 0; at < kNonce; ++at)
                seen[at].insert(sealed[at]);
        }
        // 64 random bytes all alike would happen once in 2^504 runs.
        for (size_t at = 0; at < kNonce; ++at)
            EXPECT_GT(seen[at].size(), 1u) << "nonce byte " << at << " never changes";
    }
}

// The sealed data is bound to the row id, to its role as name or value, and to the device key.
// Each case gets one of these wrong or damages the length, and must yield nothing rather than
// wrong text.
TEST_F(StoreCipherTest, SealedRowOpensOnlyWhereItWasSealed) {
    const Bytes credit = cipher.Id("Credit"), winAll = cipher.Id("WinAll");
    const Bytes value = cipher.SealValue("777", credit);
    const Bytes name = cipher.SealName("Credit", credit);
    StoreCipher other{KeyOf(8)};
    struct Case {
        const char* what;
        std::optional<std::string> got;
    } cases[] = {
        {"value under another key's row", cipher.OpenValue(value.data(), value.size(), winAll)},
        {"value opened as a name", cipher.OpenName(value.data(), value.size(), credit)},
        {"name opened as a value", cipher.OpenValue(name.data(), name.size(), credit)},
        {"another device's key", other.OpenValue(value.data(), value.size(), credit)},
        {"cut short", cipher.OpenValue(value.data(), value.size() - 1, credit)},
        {"nothing", cipher.OpenValue(nullptr, 0, credit)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, std::nullopt) << c.what;
    // Opened with the right id and role the name does come back, so the refusals above are not due
    // to a seal that opens nowhere.
    EXPECT_EQ(cipher.OpenName(name.data(), name.size(), credit), "Credit");
    EXPECT_NE(other.Id("Credit"), credit) << "row ids depend on the device key";
    // The same key and name give the same id again, which is how a row can be found later.
    EXPECT_EQ(cipher.Id("Credit"), credit);
}

TEST_F(StoreCipherTest, EveryFlippedByteFailsToOpen) {
    const Bytes id = cipher.Id("Reel");
    const Bytes sealed = cipher.SealValue("4|17|29", id);
    // Covers the whole sealed string, the nonce at its front included, with the lowest and the
    // highest bit of each byte.
    for (size_t at = 0; at < sealed.size(); ++at)
        for (unsigned char bit : {0x01, 0x80}) {
            // A fresh copy each time, so exactly one bit differs from the valid seal.
            Bytes flipped = sealed;
            flipped[at] ^= bit;
            EXPECT_EQ(cipher.OpenValue(flipped.data(), flipped.size(), id), std::nullopt)
                << "byte " << at << " bit " << int(bit);
        }
    // Here the sealed bytes are intact and one bit of the row id differs, which must be enough to
    // refuse.
    Bytes otherId = id;
    otherId[0] ^= 1;
    EXPECT_EQ(cipher.OpenValue(sealed.data(), sealed.size(), otherId), std::nullopt);
}

}  // namespace
}  // namespace velmora::store_detail
