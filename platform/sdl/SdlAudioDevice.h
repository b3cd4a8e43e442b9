// engine::AudioDevice on SDL_mixer: each AudioChannel reserves a mixer channel; one-shots take
// any free channel above the reserved ones. Clips are decoded once and kept.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/AudioChannel.h"

struct Mix_Chunk;

namespace velmora::sdl {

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

    static constexpr int kChannels = 16;

  private:
    SdlAudioDevice() = default;
    Mix_Chunk* Chunk(const std::string& file);

    std::vector<bool> reserved_;
    int allocated_ = kChannels;
    std::map<std::string, Mix_Chunk*> chunks_;
};

}  // namespace velmora::sdl
