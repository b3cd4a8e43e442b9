// The desktop shell around the engine: a "VELMORA" window (or a headless software surface of the
// logical screen size), events to the frame loop, drawing, screenshots and sound.
//
//   SdlPlatform platform({.headless = false});
//   if (!platform.Init()) ...;
//   while (platform.PollEvents(loop)) { loop.Step(platform.FrameDelta()); platform.Render(loop); }
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Image.h"
#include "Layout.h"
#include "platform/engine/FrameLoop.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace velmora::sdl {

class SdlRenderer;
class SdlAudioDevice;
class GamePads;

class SdlPlatform {
  public:
    struct Options {
        bool headless = false;  // dummy video, software surface, no audio
        bool audio = true;      // windowed runs only
        bool vsync = true;
        std::string icon = "";    // the window's icon, a PNG; none: the desktop's default
        bool virtualPad = false;  // attach a virtual game controller (tests)
        // The window's class (X11) and app id (Wayland): the desktop entry's name, so the taskbar
        // groups the window with its menu entry. Empty: SDL's default, the executable's name.
        std::string appId = "";
    };

    explicit SdlPlatform(Options options);
    explicit SdlPlatform(bool headless) : SdlPlatform(Options{.headless = headless}) {}
    ~SdlPlatform();
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    // Reads engine::Screen::Current() for the logical size. False (with the reason logged) when
    // SDL, the window or the renderer cannot be made, or when a window would show on no screen.
    bool Init();
    // Init failed because no video driver that shows a window started: SDL fell back to one that
    // draws nowhere (offscreen, dummy) or found none. A driver named in SDL_VIDEODRIVER is kept.
    bool NoDisplay() const { return noDisplay_; }
    // The window's display went away (the X server stopped); PollEvents has returned false.
    bool DisplayLost() const { return displayLost_; }

    // Pointer, keyboard and window events; false once the window was closed.
    bool PollEvents(engine::FrameLoop& loop);
    // Clears, draws every root then the overlay, presents (window). A frame that would draw the
    // same picture as the last one (same tree fingerprint, no input, same window) is neither
    // drawn nor presented: false then; so is every frame while hidden.
    bool Render(const engine::FrameLoop& loop);
    size_t FramesDrawn() const { return framesDrawn_; }
    // The next Render draws even if nothing changed (benchmarks, a window shown again).
    void Invalidate() { mustDraw_ = true; }
    // The loop last rendered is about to go (a new scene replaces it): nothing of it is read again.
    void ForgetLoop() { lastLoop_ = nullptr, mustDraw_ = true; }

    // A window between full screen (the desktop's size) and the size it had before; nothing
    // headless. Without a window manager to honour the request the window is sized by hand.
    void ToggleFullscreen();
    // The window's drawable in pixels; false headless.
    bool WindowPixels(int& w, int& h) const;

    // What the window went through; PollEvents passes SDL's window events here.
    enum class WindowChange { Minimised, Restored, Unmapped, Mapped, FocusLost, FocusGained };
    void OnWindowChange(engine::FrameLoop& loop, WindowChange change);
    // Minimised, unmapped or in the background: no drawing and nothing heard. A window that only
    // lost the focus is still in sight, so it draws and plays on.
    bool Hidden() const { return minimised_ || unmapped_ || paused_; }
    bool Focused() const { return focused_; }
    // The last rendered frame at logical resolution. A window draws the loop of the last Render
    // again for it, so that loop must still exist.
    Image Capture() const;
    bool Screenshot(const std::string& path) const;

    // Seconds since the previous call, capped at 0.1 (the first call gives one frame). It first
    // waits out the rest of the frame unless the last frame was presented with a vsync that
    // holds (measured: a driver may claim vsync and not wait). Headless runs always give exactly
    // 1 / the loop's target frame rate, at once.
    float FrameDelta();
    // In a window, after a frame that drew nothing: sleeps until the next event (input, an
    // expose, a window change) or until the loop has work again (its IdleFor), whichever comes
    // first, instead of waking every frame; the next FrameDelta then covers the time slept.
    // False when it did not sleep.
    bool WaitIdle(const engine::FrameLoop& loop);
    // How long WaitIdle would sleep now, in milliseconds; 0: not at all (nor while a controller's
    // rumble pattern plays: its pulses are timed by the frames).
    int IdleWaitMs(const engine::FrameLoop& loop) const;
    static constexpr int kMaxIdleWaitMs = 1000;
    static constexpr int kPadLookMs = 20;
    // Whether presenting waits for the display, as measured so far.
    bool VsyncHolds() const { return vsynced_; }

    bool Headless() const { return options_.headless; }
    bool Paused() const { return paused_; }
    bool QuitRequested() const { return quit_; }
    bool HasAudio() const { return audio_ != nullptr; }
    size_t TexturesMade() const;
    size_t TexturesCached() const;
    size_t TextureBytes() const;

    // Key names as SDL gives them: "Space", "Return", "Keypad Enter", "Escape", "A"...
    std::function<void(std::string_view key)> onKey;
    // A game controller's button as SDL names it ("a", "start", "dpup"); the left stick comes as
    // the d-pad. Only the pad in use is heard.
    std::function<void(std::string_view button)> onPad;
    // Presses and releases a button of the virtual pad; false without one or for a bad name.
    bool PressPad(std::string_view button);
    // A controller's rumble pattern is playing.
    bool PadsBusy() const;
    // Minimised or unmapped (true), restored or mapped again (false); the loop's SetPaused has
    // already been called.
    std::function<void(bool paused)> onPause;

  private:
    void Pointer(engine::FrameLoop& loop, bool down, float outX, float outY);
    void SetPaused(engine::FrameLoop& loop, bool paused);
    void Quieten();
    Letterbox Box() const;

    Options options_;
    bool sdlUp_ = false, quit_ = false, paused_ = false, vsynced_ = false;
    bool noDisplay_ = false, displayLost_ = false;
    bool minimised_ = false, unmapped_ = false, focused_ = true;
    // The window's place and size before full screen, and whether full screen was done by hand.
    int restoreX_ = 0, restoreY_ = 0, restoreW_ = 0, restoreH_ = 0;
    bool fullscreen_ = false, fullscreenByHand_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* target_ = nullptr;  // headless frame
    std::unique_ptr<SdlRenderer> draw_;
    std::unique_ptr<SdlAudioDevice> audio_;
    std::unique_ptr<GamePads> pads_;
    bool InitPads();
    void Present();
    void JudgeVsync(bool presentedBefore);
    static constexpr int kPresentsJudged = 30;

    unsigned long long lastTicks_ = 0, nextFrame_ = 0;  // performance counter
    unsigned long long lastPresent_ = 0;
    int fastPresents_ = 0, timedPresents_ = 0;
    bool presented_ = false, pacedByPresent_ = false, mustDraw_ = true, drewLast_ = true;
    bool waited_ = false;  // the last WaitIdle slept: the next delta is not capped to a frame
    unsigned long long drawnSignature_ = 0, drawnInputs_ = 0;
    size_t framesDrawn_ = 0;
    const engine::FrameLoop* lastLoop_ = nullptr;
    // The drawn loop's (the game sets it); the default before the first frame.
    int TargetFrameRate() const {
        return lastLoop_ ? lastLoop_->time.targetFrameRate : engine::Time{}.targetFrameRate;
    }
};

}  // namespace velmora::sdl
