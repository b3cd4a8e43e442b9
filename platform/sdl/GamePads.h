// Game controllers through SDL's GameController API and the mapping database SDL ships. Pads may
// come and go while the game runs; the first one that sends a button or a stick push drives the
// game until it is removed, and only it rumbles.
//
// A virtual pad (SDL's virtual joystick) stands in for hardware in tests: its buttons are pressed
// by name, and its rumble callback reports each rumble on standard output.
#pragma once

#include <SDL.h>

#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "platform/engine/Rumble.h"

namespace velmora::sdl {

class GamePads : public engine::Rumble {
  public:
    // realPads false: only the virtual pad is heard (headless runs stay the same on any machine).
    explicit GamePads(bool realPads) : realPads_(realPads) {}
    ~GamePads() override;
    GamePads(const GamePads&) = delete;
    GamePads& operator=(const GamePads&) = delete;

    // Needs SDL's game-controller subsystem up. False with SDL's reason logged.
    bool AttachVirtual();
    void DetachVirtual();
    bool HasVirtual() const { return virtual_ != nullptr; }
    // Presses a virtual pad's button ("a", "dpup": SDL's names); the next poll sees it go down,
    // the one after sees it go up, so the same button can be pressed again two frames later.
    // False for a name that is not a button or without a virtual pad.
    bool PressVirtual(std::string_view button);
    // Rumbles reported by the virtual pad so far, as SDL passed them (0 to 65535 each).
    struct Shake {
        unsigned low, high;
    };
    const std::vector<Shake>& VirtualShakes() const { return shakes_; }
    // Also print each one ("virtual pad: rumble LOW HIGH") for scripted runs.
    bool printShakes = false;

    // SdlPlatform hands every controller event here; the others are ignored.
    void OnEvent(const SDL_Event& e);
    // After the events of one poll, with the frame clock: releases the pressed virtual buttons,
    // plays what is due of a rumble pattern.
    void AfterPoll(double now);
    size_t Count() const { return pads_.size(); }
    SDL_JoystickID Driver() const { return driver_; }

    // The pad's buttons as SDL names them; the left stick reports as the d-pad.
    std::function<void(std::string_view button)> onButton;

    void Play(Pattern pattern) override;
    // A rumble pattern is still playing: it is timed by the frames.
    bool Playing() const { return !pattern_.empty(); }

  private:
    static int OnVirtualRumble(void* self, Uint16 low, Uint16 high);
    bool Heard(SDL_JoystickID id);
    void Stick(SDL_JoystickID id, int axis, int value);

    bool realPads_;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    SDL_JoystickID driver_ = -1;
    SDL_Joystick* virtual_ = nullptr;
    std::vector<int> pressed_;  // released after the poll that sees them
    std::vector<Shake> shakes_;
    std::map<std::pair<SDL_JoystickID, int>, int> stick_;  // -1, 0, 1 per pad and axis
    struct Pulse {
        double at;         // seconds after the pattern starts
        Uint16 low, high;  // both 0: stop
    };
    std::vector<Pulse> pattern_;
    double patternStart_ = -1;  // set by the first poll after Play
    size_t nextPulse_ = 0;
};

}  // namespace velmora::sdl
