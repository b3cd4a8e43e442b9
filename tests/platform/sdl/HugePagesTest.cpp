// SDL's allocator with large blocks mapped on their own: every call keeps malloc's promises.
#include "platform/sdl/HugePages.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

namespace velmora::sdl {
namespace {

constexpr size_t kLarge = size_t(5) << 20;

bool Filled(const void* p, size_t n, unsigned char v) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i)
        if (b[i] != v) return false;
    return true;
}

TEST(HugePages, LargeAndSmallBlocksKeepTheirBytesThroughReallocAndFree) {
    void* before = SDL_malloc(64);  // from the allocator in place before
    std::memset(before, 7, 64);
    UseHugePagesForLargeBlocks();
    UseHugePagesForLargeBlocks();  // a second call changes nothing

    auto* zeroed = static_cast<unsigned char*>(SDL_calloc(kLarge, 1));
    ASSERT_NE(zeroed, nullptr);
    EXPECT_TRUE(Filled(zeroed, kLarge, 0));
    zeroed[kLarge - 1] = 1;
    SDL_free(zeroed);

    void* large = SDL_malloc(kLarge);
    ASSERT_NE(large, nullptr);
    std::memset(large, 3, kLarge);
    void* larger = SDL_realloc(large, 2 * kLarge);  // large to larger: the bytes move along
    ASSERT_NE(larger, nullptr);
    EXPECT_TRUE(Filled(larger, kLarge, 3));
    void* small = SDL_realloc(larger, 100);  // and back to small
    ASSERT_NE(small, nullptr);
    EXPECT_TRUE(Filled(small, 100, 3));

    void* grown = SDL_realloc(before, kLarge);  // a block of the old allocator, grown
    ASSERT_NE(grown, nullptr);
    EXPECT_TRUE(Filled(grown, 64, 7));
    SDL_free(grown);
    SDL_free(small);
    SDL_free(nullptr);

    // A block mapped on its own below the huge page size (a small texture's pixels).
    constexpr size_t kMedium = size_t(300) << 10;
    void* medium = SDL_malloc(kMedium);
    ASSERT_NE(medium, nullptr);
    std::memset(medium, 5, kMedium);
    void* mediumLarger = SDL_realloc(medium, kLarge);
    ASSERT_NE(mediumLarger, nullptr);
    EXPECT_TRUE(Filled(mediumLarger, kMedium, 5));
    void* mediumAgain = SDL_realloc(mediumLarger, kMedium / 2);
    ASSERT_NE(mediumAgain, nullptr);
    EXPECT_TRUE(Filled(mediumAgain, kMedium / 2, 5));
    SDL_free(mediumAgain);
    auto* mediumZeroed = static_cast<unsigned char*>(SDL_calloc(kMedium / 4, 4));
    ASSERT_NE(mediumZeroed, nullptr);
    EXPECT_TRUE(Filled(mediumZeroed, kMedium, 0));
    SDL_free(mediumZeroed);

    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1500, 1500, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, 0xff102030);
    EXPECT_EQ(static_cast<Uint32*>(s->pixels)[1500 * 1500 - 1], 0xff102030u);
    SDL_FreeSurface(s);
}

}  // namespace
}  // namespace velmora::sdl
