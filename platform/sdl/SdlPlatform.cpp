#include "SdlPlatform.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include "DisplayWatch.h"
#include "GamePads.h"
#include "HugePages.h"
#include "SdlAudioDevice.h"
#include "SdlRenderer.h"
#include "WindowRenderer.h"
#include "platform/engine/DrawSignature.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"

namespace velmora::sdl {

#ifdef __EMSCRIPTEN__
constexpr bool kInBrowser = true;
#else
constexpr bool kInBrowser = false;
#endif

SdlPlatform::SdlPlatform(Options options) : options_(options) {}

SdlPlatform::~SdlPlatform() {
    draw_.reset();  // closes its fonts before TTF goes down
    audio_.reset();
    pads_.reset();
    // A window whose display is gone cannot be taken down politely; the process ends anyway.
    if (displayLost_) return;
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (target_) SDL_FreeSurface(target_);
    if (sdlUp_) {
        TTF_Quit();
        IMG_Quit();
        SDL_Quit();
    }
}

bool SdlPlatform::Init() {
    // A browser's memory is one linear heap with no pages to map.
    if (!kInBrowser) UseHugePagesForLargeBlocks();
    const engine::Screen& screen = engine::Screen::Current();
    if (options_.headless) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    // A driver the user named is theirs to keep, even one that shows nothing.
    const char* named = std::getenv("SDL_VIDEODRIVER");
    bool chosen = named && *named, windowed = !options_.headless;
    // Wayland cannot connect without either variable; not trying it keeps its complaint off the
    // terminal when there is no display at all.
    if (windowed && !chosen && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("XDG_RUNTIME_DIR") &&
        !kInBrowser)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, std::getenv("DISPLAY") ? "x11,kmsdrm" : "kmsdrm");
    // SDL reads the class from the environment as the video driver starts; one the user set wins.
    if (!options_.appId.empty()) {
        setenv("SDL_VIDEO_X11_WMCLASS", options_.appId.c_str(), 0);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", options_.appId.c_str(), 0);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        noDisplay_ = windowed && !chosen;
        if (!noDisplay_) SDL_Log("SDL_Init: %s", SDL_GetError());
        return false;
    }
    sdlUp_ = true;
    if (windowed && !chosen) {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver || !std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) {
            noDisplay_ = true;
            return false;
        }
    }
    if (!InitPads()) return false;
    IMG_Init(IMG_INIT_PNG);
    if (TTF_Init() != 0) {
        SDL_Log("TTF_Init: %s", TTF_GetError());
        return false;
    }
    if (options_.headless) {
        // The textures' own format: copies onto it take SDL's fastest paths.
        target_ = SDL_CreateRGBSurfaceWithFormat(0, screen.width, screen.height, 32,
                                                 SdlRenderer::kFormat);
        renderer_ = target_ ? SDL_CreateSoftwareRenderer(target_) : nullptr;
    } else {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        SDL_Rect usable{0, 0, screen.width, screen.height};
        SDL_GetDisplayUsableBounds(0, &usable);
        float fit =
            std::min({1.f, 0.9f * usable.h / screen.height, 0.9f * usable.w / screen.width});
#ifdef __EMSCRIPTEN__
        // The page's canvas is the screen, in CSS pixels of devicePixelRatio device pixels each.
        fit = 1.f / std::max(0.25f, float(emscripten_get_device_pixel_ratio()));
#endif
        window_ = SDL_CreateWindow("VELMORA", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   std::max(1, int(screen.width * fit)),
                                   std::max(1, int(screen.height * fit)),
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            SDL_Log("SDL_CreateWindow: %s", SDL_GetError());
            return false;
        }
        // The same picture the desktop entry shows; a window without it still plays.
        SDL_Surface* icon = options_.icon.empty() ? nullptr : IMG_Load(options_.icon.c_str());
        if (icon) {
            SDL_SetWindowIcon(window_, icon);
            SDL_FreeSurface(icon);
        }
        WatchDisplay(window_);
        renderer_ = CreateWindowRenderer(window_, options_.vsync, vsynced_);
        if (options_.audio) {
            audio_ = SdlAudioDevice::Open();
            if (audio_) engine::AudioDevice::SetCurrent(audio_.get());
        }
    }
    if (!renderer_) {
        SDL_Log("renderer: %s", SDL_GetError());
        return false;
    }
    draw_ = std::make_unique<SdlRenderer>(renderer_, target_);
    return true;
}

// A window hears every pad; a headless run only the virtual one, so it plays the same anywhere.
bool SdlPlatform::InitPads() {
    if (options_.headless && !options_.virtualPad) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        SDL_Log("game controllers: %s", SDL_GetError());
        return !options_.virtualPad;  // a window plays on without them
    }
    pads_ = std::make_unique<GamePads>(!options_.headless);
    pads_->printShakes = options_.virtualPad;
    pads_->onButton = [this](std::string_view button) {
        if (onPad) onPad(button);
    };
    engine::Rumble::SetCurrent(pads_.get());
    return !options_.virtualPad || pads_->AttachVirtual();
}

bool SdlPlatform::PressPad(std::string_view button) {
    return pads_ && pads_->PressVirtual(button);
}

bool SdlPlatform::PadsBusy() const {
    return pads_ && pads_->Playing();
}

Letterbox SdlPlatform::Box() const {
    if (!window_) return Letterbox{};
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return FitLetterbox(engine::Screen::Current(), w, h);
}

void SdlPlatform::Pointer(engine::FrameLoop& loop, bool down, float outX, float outY) {
    engine::Vec2 p = OutputToLayout(engine::Screen::Current(), Box(), {outX, outY});
    if (down) loop.focus.Hide();  // a mouse or touch player sees no ring
    if (down)
        loop.PointerDown(p);
    else
        loop.PointerUp(p);
}

void SdlPlatform::SetPaused(engine::FrameLoop& loop, bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    if (audio_) audio_->PauseAll(paused);
    loop.SetPaused(paused);
    if (onPause) onPause(paused);
    Quieten();
}

void SdlPlatform::OnWindowChange(engine::FrameLoop& loop, WindowChange change) {
    switch (change) {
        case WindowChange::Minimised:
        case WindowChange::Restored:
            minimised_ = change == WindowChange::Minimised;
            break;
        case WindowChange::Unmapped:
        case WindowChange::Mapped:
            unmapped_ = change == WindowChange::Unmapped;
            break;
        // Another window in front of an unfocused one still leaves it in sight: it plays on.
        case WindowChange::FocusLost:
        case WindowChange::FocusGained:
            focused_ = change == WindowChange::FocusGained;
            break;
    }
    SetPaused(loop, minimised_ || unmapped_);
    if (!Hidden()) mustDraw_ = true;  // what was skipped meanwhile is drawn at once
    Quieten();
}

void SdlPlatform::ToggleFullscreen() {
    if (!window_) return;
    if (!fullscreen_) {
        SDL_GetWindowPosition(window_, &restoreX_, &restoreY_);
        SDL_GetWindowSize(window_, &restoreW_, &restoreH_);
        SDL_Rect desk{0, 0, 0, 0};
        SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &desk);
        // Only a window manager acts on the full-screen request; without one the window is
        // made the desktop's size and place by hand, borderless.
        fullscreenByHand_ = !WindowManagerRunning(window_) ||
                            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        if (fullscreenByHand_) {
            SDL_SetWindowBordered(window_, SDL_FALSE);
            SDL_SetWindowPosition(window_, desk.x, desk.y);
            SDL_SetWindowSize(window_, desk.w, desk.h);
        }
        fullscreen_ = true;
    } else {
        if (fullscreenByHand_)
            SDL_SetWindowBordered(window_, SDL_TRUE);
        else
            SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowSize(window_, restoreW_, restoreH_);
        SDL_SetWindowPosition(window_, restoreX_, restoreY_);
        fullscreen_ = fullscreenByHand_ = false;
    }
    mustDraw_ = true;
}

bool SdlPlatform::WindowPixels(int& w, int& h) const {
    if (!window_ || !renderer_) return false;
    return SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0;
}

// Pausing holds the clips that play; the muted output also silences the ones that start later.
void SdlPlatform::Quieten() {
    if (audio_) audio_->SetMuted(Hidden());
}

bool SdlPlatform::PollEvents(engine::FrameLoop& loop) {
    int winW = 1, winH = 1, outW = 1, outH = 1;
    if (window_) {
        SDL_GetWindowSize(window_, &winW, &winH);
        SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    }
    // Mouse positions are in window points; the drawable may have more pixels (HiDPI).
    float kx = float(outW) / std::max(1, winW), ky = float(outH) / std::max(1, winH);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                    quit_ = true;
                else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                         e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    mustDraw_ = true;
                else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                    OnWindowChange(loop, WindowChange::Minimised);
                else if (e.window.event == SDL_WINDOWEVENT_RESTORED)
                    OnWindowChange(loop, WindowChange::Restored);
                else if (e.window.event == SDL_WINDOWEVENT_HIDDEN)
                    OnWindowChange(loop, WindowChange::Unmapped);
                else if (e.window.event == SDL_WINDOWEVENT_SHOWN)
                    OnWindowChange(loop, WindowChange::Mapped);
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    OnWindowChange(loop, WindowChange::FocusLost);
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                    OnWindowChange(loop, WindowChange::FocusGained);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                SetPaused(loop, true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                SetPaused(loop, false);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    Pointer(loop, e.type == SDL_MOUSEBUTTONDOWN, e.button.x * kx, e.button.y * ky);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
                Pointer(loop, e.type == SDL_FINGERDOWN, e.tfinger.x * outW, e.tfinger.y * outH);
                break;
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERAXISMOTION:
                if (pads_) pads_->OnEvent(e);
                break;
            case SDL_KEYDOWN: {
                if (!onKey) break;
                // A held Tab or arrow keeps moving the focus; a held Space does not spin again.
                SDL_Keycode k = e.key.keysym.sym;
                bool moves = k == SDLK_TAB || k == SDLK_UP || k == SDLK_DOWN || k == SDLK_LEFT ||
                             k == SDLK_RIGHT;
                if (e.key.repeat && !moves) break;
                if (k == SDLK_TAB && (e.key.keysym.mod & KMOD_SHIFT))
                    onKey("Shift+Tab");
                else
                    onKey(SDL_GetKeyName(k));
                break;
            }
            default:
                break;
        }
    }
    if (pads_) pads_->AfterPoll(loop.time.time);
    if (window_ && DisplayGone()) displayLost_ = quit_ = true;  // found by any X call since
    return !quit_;
}

bool SdlPlatform::Render(const engine::FrameLoop& loop) {
    // Back to back with the last present, no sleep of ours between them.
    bool presentedBefore = pacedByPresent_;
    pacedByPresent_ = false;
    drewLast_ = false;
    if (audio_) audio_->RestIfSilent(SDL_GetTicks());
    if (!draw_ || displayLost_ || Hidden()) return false;
    Letterbox box = Box();
    uint64_t signature = engine::DrawSignature(loop) ^ std::hash<float>()(box.scale) ^
                         std::hash<float>()(box.x) << 1 ^ std::hash<float>()(box.y) << 2;
    if (!mustDraw_ && &loop == lastLoop_ && signature == drawnSignature_ &&
        loop.InputsHandled() == drawnInputs_)
        return false;
    // What forces a frame (shown again, resized, a new scene) also leaves nothing to keep.
    if (mustDraw_) draw_->Invalidate();
    mustDraw_ = false;
    drewLast_ = true;
    lastLoop_ = &loop;
    drawnSignature_ = signature;
    drawnInputs_ = loop.InputsHandled();
    ++framesDrawn_;
    draw_->Draw(loop, box, loop.time.time);
    if (!window_) return true;
    Present();
    presented_ = true;
    JudgeVsync(presentedBefore);
    return true;
}

void SdlPlatform::Present() {
    // A software window's surface goes to the screen by the rectangles that changed on it.
    std::vector<SDL_Rect> changed;
    if (draw_->DrawsWindowSurface() && !draw_->TakeChanged(changed)) {
        SDL_RenderFlush(renderer_);
        if (changed.empty() ||
            SDL_UpdateWindowSurfaceRects(window_, changed.data(), int(changed.size())) == 0)
            return;
    }
    SDL_RenderPresent(renderer_);
}

void SdlPlatform::JudgeVsync(bool presentedBefore) {
    // Presents back to back closer than most of a frame mean the vsync the renderer reports does
    // not wait. Only presents with no sleep of ours between them count, so our own pacing cannot
    // make a missing vsync look present; judged once, over the first presents.
    Uint64 now = SDL_GetPerformanceCounter(), last = lastPresent_;
    lastPresent_ = now;
    if (!vsynced_ || timedPresents_ >= kPresentsJudged || !presentedBefore || !last) return;
    double frame = 1.0 / std::max(1, TargetFrameRate());
    if (double(now - last) / double(SDL_GetPerformanceFrequency()) < 0.75 * frame) ++fastPresents_;
    if (++timedPresents_ == kPresentsJudged && fastPresents_ * 2 > timedPresents_) vsynced_ = false;
}

Image SdlPlatform::Capture() const {
    if (target_) return FromSurface(target_);
    if (!renderer_ || !lastLoop_) return {};
    const engine::Screen& screen = engine::Screen::Current();
    Letterbox box = Box();
    draw_->Draw(*lastLoop_, box, lastLoop_->time.time);
    SDL_Rect area{int(std::lround(box.x)), int(std::lround(box.y)), box.Width(screen),
                  box.Height(screen)};
    SDL_Surface* read =
        SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!read) return {};
    Image out;
    if (SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_RGBA32, read->pixels, read->pitch) ==
        0) {
        if (area.w == screen.width && area.h == screen.height) {
            out = FromSurface(read);
        } else if (SDL_Surface* logical = SDL_CreateRGBSurfaceWithFormat(
                       0, screen.width, screen.height, 32, SDL_PIXELFORMAT_RGBA32)) {
            SDL_SoftStretchLinear(read, nullptr, logical, nullptr);
            out = FromSurface(logical);
            SDL_FreeSurface(logical);
        }
    }
    SDL_FreeSurface(read);
    return out;
}

bool SdlPlatform::Screenshot(const std::string& path) const {
    return SavePng(Capture(), path);
}

float SdlPlatform::FrameDelta() {
    float frame = 1.f / std::max(1, TargetFrameRate());
    if (options_.headless) return frame;
    Uint64 freq = SDL_GetPerformanceFrequency(), now = SDL_GetPerformanceCounter();
    Uint64 frameTicks = Uint64(double(freq) * frame);
    // A frame that was not presented (nothing changed, or minimised), or presented without a
    // vsync that waits, would otherwise let the loop spin as fast as it can.
    pacedByPresent_ = presented_ && vsynced_;
    presented_ = false;
    // The browser calls every frame from the page's own animation frames, which keep the pace.
    if (nextFrame_ && !pacedByPresent_ && now < nextFrame_ && !kInBrowser) {
        std::this_thread::sleep_for(std::chrono::nanoseconds(
            (unsigned long long)(double(nextFrame_ - now) * 1e9 / double(freq))));
        now = SDL_GetPerformanceCounter();
    }
    // Frames keep to a fixed grid unless one ran over by a whole frame.
    nextFrame_ =
        nextFrame_ && now < nextFrame_ + frameTicks ? nextFrame_ + frameTicks : now + frameTicks;
    // After an idle sleep the loop's clock catches up at once: its due work was timed by it.
    float cap = waited_ ? kMaxIdleWaitMs / 1000.f + 0.1f : 0.1f;
    waited_ = false;
    float dt = lastTicks_ == 0 ? frame : std::min(cap, float(now - lastTicks_) / float(freq));
    lastTicks_ = now;
    return dt;
}

int SdlPlatform::IdleWaitMs(const engine::FrameLoop& loop) const {
    if (!window_ || displayLost_ || quit_ || mustDraw_ || drewLast_ || PadsBusy()) return 0;
    double frame = 1.0 / std::max(1, TargetFrameRate());
    double idle = loop.IdleFor();
    if (idle <= frame) return 0;
    return int(std::min<double>(kMaxIdleWaitMs, idle * 1000));
}

bool SdlPlatform::WaitIdle(const engine::FrameLoop& loop) {
    // The page's animation frames call the browser's frames; waiting would stop the page.
    if (kInBrowser) return false;
    int ms = IdleWaitMs(loop);
    if (ms <= 0) return false;
    if (audio_) audio_->RestIfSilent(SDL_GetTicks());
    if (SDL_WasInit(SDL_INIT_JOYSTICK) && SDL_NumJoysticks() > 0) {
        // With a pad attached SDL would wait by looking every millisecond; every 20 ms answers a
        // press as soon as a player can tell.
        for (Uint32 end = SDL_GetTicks() + Uint32(ms); !SDL_TICKS_PASSED(SDL_GetTicks(), end);) {
            SDL_PumpEvents();
            if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) break;
            SDL_Delay(kPadLookMs);
        }
    } else {
        SDL_WaitEventTimeout(nullptr, ms);  // leaves the event for PollEvents
    }
    if (audio_) audio_->RestIfSilent(SDL_GetTicks());
    waited_ = true;
    return true;
}

size_t SdlPlatform::TexturesMade() const {
    return draw_ ? draw_->Stats().texturesMade : 0;
}

size_t SdlPlatform::TexturesCached() const {
    return draw_ ? draw_->Stats().texturesKept : 0;
}

size_t SdlPlatform::TextureBytes() const {
    return draw_ ? draw_->Stats().textureBytes : 0;
}

}  // namespace velmora::sdl
