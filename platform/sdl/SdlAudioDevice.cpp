/*
 * Starts cached clips on mixer channels from the game's side, while PostMix limits or silences
 * each mixed buffer on the audio thread. The two sides share muted_, which is atomic, and tap_,
 * which tapMutex_ guards. During long silence the device lock is held from one call to the next,
 * so whatever starts or resumes sound calls Wake first.
 */
#include "SdlAudioDevice.h"

#include "MixerLibrary.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace velmora::sdl {

namespace {
// Clamps, then rounds to the nearest mixer step: 0.7 of 128 is 89.6 and becomes 90.
int MixVolume(float v) {
    return int(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME + .5f);
}
}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open() {
    std::string error;
    const MixerLibrary* mix = MixerLibrary::Get(error);
    if (!mix) {
        SDL_Log("no audio: %s", error.c_str());
        return nullptr;
    }
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    mix->Init(MIX_INIT_OGG);
    // 16-bit samples are what the limiter reads; rate and channel count may differ.
    if (mix->OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr,
                             SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) !=
        0) {
        SDL_Log("no audio: %s", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    mix->AllocateChannels(kChannels);
    mix->MasterVolume(MixVolume(kMasterGain));
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice(*mix));
    // The mixer keeps this raw pointer, so the destructor has to unregister the hook before the
    // object goes.
    mix->SetPostMix(&SdlAudioDevice::PostMix, device.get());
    // SDL_mixer keeps its device's id to itself; it is the one device playing.
    for (SDL_AudioDeviceID id = 1; id < 64 && !device->device_; ++id)
        if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) device->device_ = id;
    return device;
}

void SdlAudioDevice::PostMix(void* self, uint8_t* stream, int len) {
    auto* d = static_cast<SdlAudioDevice*>(self);
    auto* s = reinterpret_cast<int16_t*>(stream);
    int count = len / int(sizeof(int16_t));
    if (d->muted_) {
        std::fill(s, s + count, int16_t(0));
    } else {
        // Instant attack, slow release: a peak is pulled down to the limit, never clipped.
        float g = d->limiterGain_;
        // Samples of all channels are interleaved and share one gain, which keeps the stereo
        // balance. At gain 1 a sample of 32000 is over the limit, so the gain drops to 29205 /
        // 32000, about 0.913, and the sample leaves as 29205. Each sample then wins back 0.0002 of
        // the missing gain; after 5000 quiet ones about 37% of the gap is left.
        for (int i = 0; i < count; ++i) {
            float x = float(s[i]) * g;
            if (std::fabs(x) > float(kLimit)) {
                g = float(kLimit) / std::fabs(float(s[i]));
                x = float(s[i]) * g;
            }
            s[i] = int16_t(x);
            g += (1 - g) * kLimiterRelease;
        }
        d->limiterGain_ = g;
    }
    // Held while the tap runs, so once SetMixTap returns the old tap is no longer running. The tap
    // itself must not call SetMixTap, as this mutex is not recursive.
    std::lock_guard<std::mutex> lock(d->tapMutex_);
    if (d->tap_) d->tap_(s, count);
}

void SdlAudioDevice::SetMixTap(std::function<void(const int16_t*, int)> tap) {
    std::lock_guard<std::mutex> lock(tapMutex_);
    tap_ = std::move(tap);
}

void SdlAudioDevice::RestIfSilent(uint32_t nowMs) {
    // With device_ at 0, because Open found no playing device, resting never happens.
    if (resting_ || !device_) return;
    if (mix_.Playing(-1) > 0 || mix_.PlayingMusic()) {
        quiet_ = false;
        return;
    }
    // The first silent call starts the clock. The unsigned difference below stays right when the
    // milliseconds wrap past zero.
    if (!quiet_) quiet_ = true, quietSince_ = nowMs;
    // A moment of grace: a clip often follows another.
    if (nowMs - quietSince_ < kQuietMsBeforeRest) return;
    // SDL's lock belongs to the thread that takes it, so Wake must run on the thread that called
    // this.
    SDL_LockAudioDevice(device_);
    resting_ = true;
}

void SdlAudioDevice::Wake() {
    quiet_ = false;
    // Pairs each lock with exactly one unlock, however often Wake is called.
    if (!resting_) return;
    resting_ = false;
    SDL_UnlockAudioDevice(device_);
}

SdlAudioDevice::~SdlAudioDevice() {
    Wake();  // closing joins the mixing thread, which must not be parked
    if (engine::AudioDevice::Current() == this) engine::AudioDevice::SetCurrent(nullptr);
    mix_.SetPostMix(nullptr, nullptr);
    // Channels stop before their chunks are freed, since a playing channel still reads the chunk's
    // samples.
    mix_.HaltChannel(-1);
    for (auto& [file, chunk] : chunks_)
        if (chunk) mix_.FreeChunk(chunk);
    mix_.CloseAudio();
    mix_.Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioDevice::Chunk(const std::string& file) {
    // A failed load stays in the map as null, so a missing file is tried once and later plays of
    // it do nothing.
    auto [it, fresh] = chunks_.try_emplace(file, nullptr);
    if (fresh) it->second = mix_.LoadWAV(file.c_str());
    return it->second;
}

// Takes the lowest released slot or adds one. The list never shrinks, so a closed channel waits
// for the next OpenChannel instead of going to one-shots. With 16 allocated, the 13th slot makes
// 13 + 4 = 17 and doubles the channels to 32.
int SdlAudioDevice::OpenChannel() {
    size_t i = 0;
    while (i < reserved_.size() && reserved_[i])
        ++i;
    if (i == reserved_.size()) reserved_.push_back(false);
    reserved_[i] = true;
    // Keep a few free channels for one-shots however many are reserved.
    if (int(reserved_.size()) + 4 > allocated_) allocated_ = mix_.AllocateChannels(allocated_ * 2);
    mix_.ReserveChannels(int(reserved_.size()));
    // Undoes a volume left behind by the channel's earlier use.
    mix_.Volume(int(i), MIX_MAX_VOLUME);
    return int(i);
}

void SdlAudioDevice::CloseChannel(int channel) {
    if (channel < 0 || channel >= int(reserved_.size())) return;
    mix_.HaltChannel(channel);
    reserved_[channel] = false;
}

void SdlAudioDevice::Play(int channel, const engine::AudioClip& clip, float volume, bool loop) {
    Mix_Chunk* chunk = Chunk(clip.file);
    if (!chunk || channel < 0) return;
    Wake();
    mix_.Volume(channel, MixVolume(volume));
    mix_.PlayChannel(channel, chunk, loop ? -1 : 0);
}

void SdlAudioDevice::Stop(int channel) {
    if (channel >= 0) mix_.HaltChannel(channel);
}

void SdlAudioDevice::SetVolume(int channel, float volume) {
    if (channel >= 0) mix_.Volume(channel, MixVolume(volume));
}

void SdlAudioDevice::PlayOneShot(const engine::AudioClip& clip, float volume) {
    Mix_Chunk* chunk = Chunk(clip.file);
    if (!chunk) return;
    Wake();
    int ch = mix_.PlayChannel(-1, chunk, 0);
    // The channel is known only once the clip has started, so its volume is set afterwards. A
    // negative result means no channel was free, and the clip is dropped.
    if (ch >= 0) mix_.Volume(ch, MixVolume(volume));
}

void SdlAudioDevice::PauseAll(bool paused) {
    if (paused) {
        mix_.Pause(-1);
        mix_.PauseMusic();
    } else {
        Wake();
        mix_.Resume(-1);
        mix_.ResumeMusic();
    }
}

}  // namespace velmora::sdl
