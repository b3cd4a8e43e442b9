#include "MixerLibrary.h"

#ifndef __EMSCRIPTEN__
#include "platform/engine/SharedLibrary.h"
#endif

namespace velmora::sdl {

namespace {

struct Loaded {
    MixerLibrary api;
    std::string error;
    bool ok = false;
};

Loaded Load() {
    Loaded l;
#ifdef __EMSCRIPTEN__
#define VELMORA_MIXER_TAKE(name) l.api.name = &::Mix_##name;
    VELMORA_MIXER_FUNCTIONS(VELMORA_MIXER_TAKE)
#undef VELMORA_MIXER_TAKE
    l.ok = true;
#else
    // Kept to the end of the process: SDL's audio thread runs the mixer's code until it closes.
    static auto* so = new engine::SharedLibrary({MixerLibrary::kName});
    l.ok = so->Loaded();
#define VELMORA_MIXER_BIND(name) l.ok = l.ok && so->Bind(l.api.name, "Mix_" #name);
    VELMORA_MIXER_FUNCTIONS(VELMORA_MIXER_BIND)
#undef VELMORA_MIXER_BIND
    if (!l.ok) l.error = std::string("cannot load ") + MixerLibrary::kName + ": " + so->Error();
#endif
    return l;
}

}  // namespace

const MixerLibrary* MixerLibrary::Get(std::string& error) {
    static const Loaded loaded = Load();  // the first audio device opens it, on the main thread
    error = loaded.error;
    return loaded.ok ? &loaded.api : nullptr;
}

}  // namespace velmora::sdl
