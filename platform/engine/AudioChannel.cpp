/*
 * Keeps a channel's play state by the frame clock and passes it on to the current AudioDevice when
 * there is one. Play starts a clip, and Update counts down first a pending delay, then the clip's
 * estimated length. The device pointer is shared by the channels and not owned here.
 */
#include "AudioChannel.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "FrameLoop.h"

namespace engine {

namespace {
AudioDevice* g_device = nullptr;

// Length of a PCM WAV from its header, so a channel knows when a one-off clip has ended.
double WavSeconds(const AudioClip& c) {
    std::ifstream in(c.file, std::ios::binary);
    char h[44];
    // An unreadable file, or one under 44 bytes, counts as 0 seconds, so IsPlaying ends at the
    // next Update.
    if (!in.read(h, sizeof h)) return 0;
    auto u32 = [&](int at) {
        return uint32_t(uint8_t(h[at])) | uint32_t(uint8_t(h[at + 1])) << 8 |
               uint32_t(uint8_t(h[at + 2])) << 16 | uint32_t(uint8_t(h[at + 3])) << 24;
    };
    uint32_t byteRate = u32(28);
    in.seekg(0, std::ios::end);
    // For example, 352844 bytes at 176400 bytes a second: 352800 / 176400 = 2 seconds.
    double bytes = double(in.tellg()) - 44;
    return byteRate ? bytes / byteRate : 0;
}
}  // namespace

AudioDevice* AudioDevice::Current() {
    return g_device;
}
void AudioDevice::SetCurrent(AudioDevice* device) {
    g_device = device;
}

bool AudioDevice::FirstShotInFrame(const ClipPtr& clip, long frame) {
    if (frame != shotFrame_) {
        shotFrame_ = frame;
        shots_.clear();
    }
    for (const ClipPtr& c : shots_)
        if (c == clip || c->file == clip->file) return false;
    shots_.push_back(clip);
    return true;
}

void AudioChannel::Awake() {
    if (g_device) channel_ = g_device->OpenChannel();
}

void AudioChannel::OnDestroy() {
    if (g_device && channel_ >= 0) g_device->CloseChannel(channel_);
    channel_ = -1;
}

void AudioChannel::SetVolume(float v) {
    volume_ = v < 0 ? 0 : (v > 1 ? 1 : v);
    if (g_device && channel_ >= 0) g_device->SetVolume(channel_, volume_);
}

void AudioChannel::Play() {
    // Cleared before the clip check: otherwise a delayed play without a clip would stay due and
    // call Play on each Update.
    delay_ = -1;
    if (!clip) return;
    playing_ = true;
    clipLeft_ = loop ? 0 : WavSeconds(*clip);
    if (g_device && channel_ >= 0) g_device->Play(channel_, *clip, volume_, loop);
}

void AudioChannel::PlayDelayed(float seconds) {
    delay_ = seconds;
}

void AudioChannel::PlayOneShot(const ClipPtr& shot, float volume) {
    if (shot && g_device && g_device->FirstShotInFrame(shot, FrameTime(node()).frameCount))
        g_device->PlayOneShot(*shot, volume);
}

void AudioChannel::Stop() {
    delay_ = -1;
    playing_ = false;
    if (g_device && channel_ >= 0) g_device->Stop(channel_);
}

double AudioChannel::NextUpdateIn() const {
    if (delay_ >= 0) return std::max(0.0, delay_);
    return playing_ && !loop ? std::max(0.0, clipLeft_) : kIdle;
}

void AudioChannel::Update(float dt) {
    if (delay_ >= 0) {
        delay_ -= dt;
        // The tolerance absorbs float rounding: 0.3f less three steps of 0.1f leaves about 7e-9,
        // which must not cost another frame.
        if (delay_ <= 1e-5) Play();
    } else if (playing_ && !loop) {
        clipLeft_ -= dt;
        if (clipLeft_ <= 0) playing_ = false;
    }
}

}  // namespace engine
