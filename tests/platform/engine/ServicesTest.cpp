/*
 * Checks that ScopedServices swaps process-wide services for the length of a scope and restores
 * them on leaving it. Two installers are nested, so the test can tell going back to the previous
 * service from going back to the default.
 */
#include <gtest/gtest.h>

#include "platform/engine/Services.h"

using namespace engine;

namespace {
// Plays nothing; the test only compares its address with the installed device.
struct SilentDevice : AudioDevice {
    int OpenChannel() override { return 0; }
    void CloseChannel(int) override {}
    void Play(int, const AudioClip&, float, bool) override {}
    void Stop(int) override {}
    void SetVolume(int, float) override {}
    void PlayOneShot(const AudioClip&, float) override {}
    void PauseAll(bool) override {}
};
}  // namespace

TEST(ScopedServices, InstallsWhatItIsGivenAndPutsBackWhatWasThere) {
    ManualUtcClock outerClock(UtcTime{}), innerClock(UtcTime{} + std::chrono::hours(1));
    Random outerRandom(1), innerRandom(2);
    SilentDevice device;
    std::vector<std::string> lines;
    Screen tall;
    tall.width = 720;
    {
        // Sets just the clock and the random source, so screen, audio, resource root and log sink
        // keep their defaults for the checks after the inner scope.
        ScopedServices outer({.clock = &outerClock, .random = &outerRandom});
        {
            // The sink holds lines by reference, so lines is declared outside the scope and
            // outlives it.
            ScopedServices inner(
                {.screen = tall,
                 .clock = &innerClock,
                 .random = &innerRandom,
                 .audio = &device,
                 .resourceRoot = std::string("/nowhere"),
                 .logSink = [&](bool, const std::string& s) { lines.push_back(s); }});
            EXPECT_EQ(Screen::Current().width, 720);
            EXPECT_EQ(&UtcClock::Current(), &innerClock);
            EXPECT_EQ(&Random::Shared(), &innerRandom);
            EXPECT_EQ(AudioDevice::Current(), &device);
            EXPECT_EQ(Resources::Root(), "/nowhere");
            DebugLog("to the test");
            EXPECT_EQ(lines, std::vector<std::string>{"to the test"});
        }
        // The inner installer restores the outer one's services, not the built-in ones.
        EXPECT_EQ(Screen::Current().width, Screen{}.width);
        EXPECT_EQ(&UtcClock::Current(), &outerClock);
        EXPECT_EQ(&Random::Shared(), &outerRandom);
        EXPECT_EQ(AudioDevice::Current(), nullptr);
        EXPECT_NE(Resources::Root(), "/nowhere");
        EXPECT_FALSE(CurrentLogSink());
    }
    // Leaving the outer scope must leave no clock or random source installed, or later tests would
    // use destroyed locals.
    EXPECT_EQ(UtcClock::Installed(), nullptr);
    EXPECT_EQ(Random::Installed(), nullptr);
}
