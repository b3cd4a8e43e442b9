// engine::AudioDevice on SDL_mixer: each AudioChannel reserves a mixer channel; one-shots take
// any free channel above the reserved ones. Clips are decoded once and kept. Every clip is mixed
// at a master gain that leaves headroom for the loudest moments, and a limiter after the mix
// keeps what is left of a peak below full scale.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/AudioChannel.h"

struct Mix_Chunk;

namespace velmora::sdl {

struct MixerLibrary;

class SdlAudioDevice : public engine::AudioDevice {
  public:
    // Null when no audio device opens: the game then runs silent.
    static std::unique_ptr<SdlAudioDevice> Open();
    ~SdlAudioDevice() override;

    int OpenChannel() override;
    void CloseChannel(int channel) override;
    void Play(int channel, const engine::AudioClip& clip, float volume, bool loop) override;
    void Stop(int channel) override;
    void SetVolume(int channel, float volume) override;
    void PlayOneShot(const engine::AudioClip& clip, float volume) override;
    void PauseAll(bool paused) override;

    // Stops the mixing thread once nothing has played for a while: SDL's thread would otherwise
    // wake for every buffer of silence. The next clip wakes it. Called once a frame (and before
    // a settled window sleeps) with SDL's milliseconds.
    void RestIfSilent(uint32_t nowMs);
    bool Resting() const { return resting_; }
    static constexpr uint32_t kQuietMsBeforeRest = 250;

    // Silence at the output: clips go on (and new ones start) but nothing is heard.
    void SetMuted(bool muted) { muted_ = muted; }
    bool Muted() const { return muted_; }
    // Sees every mixed buffer after the limiter (16-bit stereo), on the audio thread.
    void SetMixTap(std::function<void(const int16_t* samples, int count)> tap);

    static constexpr int kChannels = 16;
    static constexpr float kMasterGain = 0.5f;       // three loud clips at once still fit
    static constexpr int kLimit = 29205;             // -1 dB below full scale
    static constexpr float kLimiterRelease = 2e-4f;  // share of the gain won back per sample

  private:
    explicit SdlAudioDevice(const MixerLibrary& mix) : mix_(mix) {}
    Mix_Chunk* Chunk(const std::string& file);
    static void PostMix(void* self, uint8_t* stream, int len);
    void Wake();

    const MixerLibrary& mix_;
    // The mixer's device: held locked while resting, which parks SDL's thread on its lock.
    uint32_t device_ = 0;  // SDL_AudioDeviceID
    bool resting_ = false;
    bool quiet_ = false;
    uint32_t quietSince_ = 0;

    std::atomic<bool> muted_{false};
    float limiterGain_ = 1;  // audio thread only
    std::mutex tapMutex_;
    std::function<void(const int16_t*, int)> tap_;

    std::vector<bool> reserved_;
    int allocated_ = kChannels;
    std::map<std::string, Mix_Chunk*> chunks_;
};

}  // namespace velmora::sdl
