// A sound channel on a node. The backend behind it is an AudioDevice; with none (no audio device,
// headless, tests) the channel keeps its state and the game runs silent.
#pragma once

#include <vector>

#include "Component.h"
#include "Resources.h"

namespace engine {

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    virtual int OpenChannel() = 0;
    virtual void CloseChannel(int channel) = 0;
    virtual void Play(int channel, const AudioClip& clip, float volume, bool loop) = 0;
    virtual void Stop(int channel) = 0;
    virtual void SetVolume(int channel, float volume) = 0;
    virtual void PlayOneShot(const AudioClip& clip, float volume) = 0;
    virtual void PauseAll(bool paused) = 0;

    static AudioDevice* Current();
    static void SetCurrent(AudioDevice* device);

    // Whether clip is the first of its file shot in this frame, and notes it: the same clip twice
    // at once only doubles its loudness.
    bool FirstShotInFrame(const ClipPtr& clip, long frame);

  private:
    long shotFrame_ = -1;
    std::vector<ClipPtr> shots_;
};

class AudioChannel : public Component {
  public:
    ClipPtr clip;
    bool loop = false;

    float Volume() const { return volume_; }
    void SetVolume(float v);
    bool IsPlaying() const { return playing_; }
    bool HasPendingPlay() const { return delay_ >= 0; }

    void Play();
    // A later delayed call replaces a pending one.
    void PlayDelayed(float seconds);
    // Mixed over whatever plays on the channel; the same clip a second time in one frame is
    // dropped.
    void PlayOneShot(const ClipPtr& shot, float volume = 1);
    void Stop();

    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;
    double NextUpdateIn() const override;

  private:
    int channel_ = -1;
    float volume_ = 1;
    bool playing_ = false;
    double delay_ = -1;    // seconds until a delayed play, or -1
    double clipLeft_ = 0;  // estimate for IsPlaying of a clip that does not loop
};

}  // namespace engine
