// The game's loudest moments mixed by the real SDL_mixer into a buffer: no sample reaches full
// scale, and a muted device is silent.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "Assets/Scripts/GameFace.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Resources.h"
#include "platform/sdl/MixerLibrary.h"
#include "platform/sdl/SdlAudioDevice.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "tests/Assets/Scripts/GameSetup.h"

namespace {

using velmora::sdl::SdlAudioDevice;

constexpr int kRate = 44100;

// The disk driver mixes as fast as it can into a file in a temp dir; the tap keeps the samples.
struct Mixer {
    std::string dir;
    std::unique_ptr<SdlAudioDevice> device;
    std::mutex m;
    std::condition_variable more;
    std::vector<int16_t> samples;

    Mixer() {
        char tmpl[] = "/tmp/velmora-mix-XXXXXX";
        dir = mkdtemp(tmpl);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (dir + "/out.raw").c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
        device = SdlAudioDevice::Open();
        if (!device) return;
        device->SetMixTap([this](const int16_t* s, int n) {
            std::lock_guard<std::mutex> lock(m);
            samples.insert(samples.end(), s, s + n);
            more.notify_all();
        });
        engine::AudioDevice::SetCurrent(device.get());
    }
    ~Mixer() {
        device.reset();
        std::filesystem::remove_all(dir);
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(m);
        samples.clear();
    }
    // Waits for `seconds` of stereo output (bounded, the disk driver does not keep real time) and
    // returns its largest magnitude. The disk driver mixes on its own thread as fast as it can, so
    // on a busy machine much silence can pass before the clips played by the test are mixed:
    // `fromFirstSound` starts the window at the first sample that is not silent.
    int PeakOver(double seconds, bool fromFirstSound) {
        size_t want = size_t(seconds * kRate) * 2;
        size_t start = 0;
        auto ready = [&] {
            if (fromFirstSound) {
                while (start < samples.size() && samples[start] == 0)
                    ++start;
                if (start == samples.size()) return false;
            }
            return samples.size() >= start + want;
        };
        std::unique_lock<std::mutex> lock(m);
        more.wait_for(lock, std::chrono::seconds(60), ready);
        EXPECT_GE(samples.size(), start + want) << "the mixer stopped delivering";
        int peak = 0;
        for (size_t i = start; i < std::min(start + want, samples.size()); ++i)
            peak = std::max(peak, std::abs(int(samples[i])));
        return peak;
    }
};

}  // namespace

TEST(AudioMix, LoudestMomentsStayBelowFullScaleAndMutedIsSilent) {
    engine::Resources::SetRoot(VELMORA_SOURCE_DIR "/resources");
    Mixer mix;
    ASSERT_TRUE(mix.device);
    velmora::MemoryPreferenceStore prefs;
    engine::FrameLoop loop;
    auto g = velmora::MakeGame(velmora::GamePlatform{&prefs});
    velmora::WireScene(*g, {.clips = true});
    velmora::GameFace* game = loop.AddRoot(engine::ViewNode::Make("Game"))->Attach(std::move(g));
    loop.Step(1 / 60.f);

    struct Moment {
        const char* name;
        std::function<void()> play;
        double seconds;
    } moments[] = {
        {"max bet and the reel loop", [&] { game->OnMaxBet(); }, 0.5},
        {"the last stop, the win jingle and the first tick",
         [&] {
             game->PlaySound(game->stopSound, 0);
             loop.Step(1 / 60.f);
             game->PlaySound(game->stopSound, 0);
             game->PlaySound(game->winSound, 0);
             game->PlaySound(game->creditSound, 0);
         },
         1.3},
    };
    for (auto& m : moments) {
        SCOPED_TRACE(m.name);
        loop.Step(1 / 60.f);
        // Stopped before the window opens, so what the window hears starts with this moment.
        game->ReelSource()->Stop();
        mix.Clear();
        m.play();
        int peak = mix.PeakOver(m.seconds, true);
        RecordProperty(m.name, peak);
        EXPECT_LT(peak, 32767);
        EXPECT_LE(peak, SdlAudioDevice::kLimit);
        EXPECT_GT(peak, 4000) << "the clips were not heard at all";
    }

    mix.device->SetMuted(true);
    mix.Clear();
    mix.PeakOver(0.1, false);  // buffers mixed before the switch have passed
    loop.Step(1 / 60.f);
    mix.Clear();
    game->PlaySound(game->winSound, 0);
    EXPECT_EQ(mix.PeakOver(0.5, false), 0);
    engine::AudioDevice::SetCurrent(nullptr);
}

// The largest magnitude of a 16-bit PCM WAV's samples, or -1 when it is not one.
int WavPeak(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::string b((std::istreambuf_iterator<char>(in)), {});
    auto u32 = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, b.data() + at, 4);
        return v;
    };
    if (b.size() < 12 || b.compare(0, 4, "RIFF") || b.compare(8, 4, "WAVE")) return -1;
    for (size_t at = 12; at + 8 <= b.size(); at += 8 + u32(at + 4)) {
        if (b.compare(at, 4, "data")) continue;
        size_t n = std::min<size_t>(u32(at + 4), b.size() - at - 8) / 2;
        int peak = 0;
        for (size_t i = 0; i < n; ++i) {
            int16_t s;
            std::memcpy(&s, b.data() + at + 8 + 2 * i, 2);
            peak = std::max(peak, std::abs(int(s)));
        }
        return peak;
    }
    return -1;
}

TEST(AudioMix, EveryClipPeaksBelowFullScale) {
    for (const char* name :
         {"button", "stop", "win", "credit", "reel_0", "reel_1", "reel_2", "reel_3"}) {
        SCOPED_TRACE(name);
        int peak = WavPeak(std::string(VELMORA_SOURCE_DIR) + "/resources/Sounds/" + name + ".wav");
        EXPECT_LE(peak, SdlAudioDevice::kLimit);  // at least 1 dB of headroom in the clip itself
        EXPECT_GT(peak, 1000);
    }
}

// With nothing playing the mixing thread is parked on the device's lock (no wake-up for every
// buffer of silence); the next clip wakes it and is heard from its start.
TEST(AudioMix, ADeviceRestsWhileSilentAndTheNextClipWakesIt) {
    engine::Resources::SetRoot(VELMORA_SOURCE_DIR "/resources");
    Mixer mix;
    ASSERT_TRUE(mix.device);
    uint32_t ms = 5000;  // SDL's clock, as the frames would pass it in
    mix.device->RestIfSilent(ms);
    mix.device->RestIfSilent(ms += SdlAudioDevice::kQuietMsBeforeRest - 1);
    EXPECT_FALSE(mix.device->Resting());
    mix.device->RestIfSilent(ms += 1);
    EXPECT_TRUE(mix.device->Resting());
    mix.Clear();
    engine::ClipPtr clip = engine::Resources::LoadClip("Sounds/win");
    ASSERT_TRUE(clip);
    mix.device->PlayOneShot(*clip, 1);
    EXPECT_FALSE(mix.device->Resting());
    EXPECT_GT(mix.PeakOver(0.3, true), 4000);
    // The quiet time counts again from the clip on.
    mix.device->RestIfSilent(ms += 1);
    mix.device->RestIfSilent(ms += SdlAudioDevice::kQuietMsBeforeRest - 1);
    EXPECT_FALSE(mix.device->Resting());
    engine::AudioDevice::SetCurrent(nullptr);
}

// SDL_mixer and its codec libraries are loaded by the first audio device, not at exec: a headless
// start draws its frame without them. Checked in a fresh process, which no earlier test has
// given a device.
TEST(AudioMix, TheMixerIsOpenedByTheFirstAudioDeviceNotBefore) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto loaded = [] {
        return dlopen(velmora::sdl::MixerLibrary::kName, RTLD_NOW | RTLD_NOLOAD) != nullptr;
    };
    EXPECT_EXIT(
        {
            {
                velmora::sdl::SdlPlatform platform(true);
                engine::FrameLoop loop;
                if (!platform.Init()) std::_Exit(3);
                platform.Render(loop);
            }
            if (loaded()) std::_Exit(1);
            Mixer mix;
            std::_Exit(!mix.device ? 3 : loaded() ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}
