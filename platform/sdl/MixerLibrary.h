// SDL_mixer, opened when audio opens rather than at exec: Debian's brings a dozen codec libraries
// (FluidSynth, ModPlug, FLAC, MP3, Opus...), which a start without sound never needs. The
// browser build links its own, WAV-only one.
#pragma once

#include <SDL_mixer.h>

#include <string>

namespace velmora::sdl {

// clang-format off
#define VELMORA_MIXER_FUNCTIONS(X)                                                      \
    X(Init) X(Quit) X(OpenAudioDevice) X(CloseAudio) X(AllocateChannels)                \
    X(ReserveChannels) X(MasterVolume) X(Volume) X(SetPostMix) X(LoadWAV) X(FreeChunk)  \
    X(PlayChannel) X(HaltChannel) X(Playing) X(PlayingMusic) X(Pause) X(Resume)         \
    X(PauseMusic) X(ResumeMusic)
// clang-format on

struct MixerLibrary {
#define VELMORA_MIXER_POINTER(name) decltype(&::Mix_##name) name = nullptr;
    VELMORA_MIXER_FUNCTIONS(VELMORA_MIXER_POINTER)
#undef VELMORA_MIXER_POINTER

    static constexpr const char* kName = "libSDL2_mixer-2.0.so.0";
    // Loaded once a process and then kept; null, with `error` saying why, when it cannot be.
    static const MixerLibrary* Get(std::string& error);
};

}  // namespace velmora::sdl
