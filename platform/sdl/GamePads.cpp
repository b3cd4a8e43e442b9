/*
 * Turns SDL controller events into named button presses and plays timed rumble patterns on one
 * pad, the driver. OnEvent opens and closes pads and passes presses and stick pushes through
 * Heard, which picks the driver, on to onButton. Play only queues pulses; AfterPoll sends the due
 * ones, so a pattern advances only while polling goes on. The virtual pad is both a raw joystick
 * held in virtual_ and, once its added event has been handled, an ordinary entry in pads_.
 */
#include "GamePads.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace velmora::sdl {

namespace {

// The stick moves the focus once per push: past 60 % it pushes, back under 30 % it lets go.
constexpr int kPush = 19661, kLetGo = 9830;

}  // namespace

GamePads::~GamePads() {
    // Another Rumble may have become current since, and that one must stay.
    if (engine::Rumble::Current() == this) engine::Rumble::SetCurrent(nullptr);
    for (auto& [id, pad] : pads_)
        SDL_GameControllerClose(pad);
    DetachVirtual();
}

bool GamePads::AttachVirtual() {
    if (virtual_) return true;
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "VELMORA virtual pad";
    desc.userdata = this;
    // SDL hands userdata back to the callback, so this object has to outlive the attached device;
    // the destructor detaches it.
    desc.Rumble = &GamePads::OnVirtualRumble;
    int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0 || !(virtual_ = SDL_JoystickOpen(index))) {
        SDL_Log("virtual pad: %s", SDL_GetError());
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        return false;
    }
    return true;
}

void GamePads::DetachVirtual() {
    if (!virtual_) return;
    SDL_JoystickID id = SDL_JoystickInstanceID(virtual_);
    // Detaching takes a device index, which shifts as devices come and go, so it is looked up from
    // the stable instance ID. The loop must stop after the detach, since the indices have changed.
    for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) {
            SDL_JoystickClose(virtual_);
            virtual_ = nullptr;
            SDL_JoystickDetachVirtual(i);
            break;
        }
    pressed_.clear();
}

int GamePads::OnVirtualRumble(void* self, Uint16 low, Uint16 high) {
    auto* pads = static_cast<GamePads*>(self);
    if (low == 0 && high == 0) return 0;  // the end of one
    pads->shakes_.push_back({low, high});
    if (pads->printShakes) {
        std::printf("virtual pad: rumble %u %u\n", unsigned(low), unsigned(high));
        std::fflush(stdout);
    }
    return 0;
}

bool GamePads::PressVirtual(std::string_view button) {
    SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(std::string(button).c_str());
    if (!virtual_ || b == SDL_CONTROLLER_BUTTON_INVALID) return false;
    SDL_JoystickSetVirtualButton(virtual_, b, SDL_PRESSED);
    pressed_.push_back(b);
    return true;
}

// The first opened pad to get here while driver_ is -1 becomes the driver, so asking has a side
// effect: OnEvent calls this before it looks at onButton.
bool GamePads::Heard(SDL_JoystickID id) {
    if (!pads_.count(id)) return false;
    if (driver_ < 0) driver_ = id;
    return driver_ == id;
}

void GamePads::OnEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // Here which is a device index; in the removed event it is an instance ID, the key of
            // pads_.
            int index = e.cdevice.which;
            if (!realPads_ && !SDL_JoystickIsVirtual(index)) break;
            SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
            if (id < 0 || pads_.count(id)) break;
            if (SDL_GameController* pad = SDL_GameControllerOpen(index))
                pads_[id] = pad;
            else
                SDL_Log("game controller: %s", SDL_GetError());
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = pads_.find(e.cdevice.which);
            if (it == pads_.end()) break;
            SDL_GameControllerClose(it->second);
            pads_.erase(it);
            if (driver_ == e.cdevice.which) driver_ = -1;
            std::erase_if(stick_, [&](auto& kv) { return kv.first.first == e.cdevice.which; });
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
            if (!Heard(e.cbutton.which) || !onButton) break;
            if (const char* name = SDL_GameControllerGetStringForButton(
                    SDL_GameControllerButton(e.cbutton.button)))
                onButton(name);
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ||
                e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                Stick(e.caxis.which, e.caxis.axis, e.caxis.value);
            break;
        default:
            break;
    }
}

void GamePads::Stick(SDL_JoystickID id, int axis, int value) {
    if (!pads_.count(id)) return;
    int& state = stick_[{id, axis}];
    // Between the two thresholds the old state holds: 20000 gives 1, 15000 then keeps it, 9000
    // gives 0. A swing straight from 20000 to -20000 counts as a new push.
    int now = value >= kPush ? 1 : value <= -kPush ? -1 : std::abs(value) < kLetGo ? 0 : state;
    if (now == state) return;
    state = now;
    // The state is kept for every opened pad, but letting go sends nothing and claims no driver.
    if (now == 0 || !Heard(id) || !onButton) return;
    // SDL's y grows downwards.
    if (axis == SDL_CONTROLLER_AXIS_LEFTX)
        onButton(now > 0 ? "dpright" : "dpleft");
    else
        onButton(now > 0 ? "dpdown" : "dpup");
}

void GamePads::AfterPoll(double now) {
    for (int b : pressed_)
        if (virtual_) SDL_JoystickSetVirtualButton(virtual_, b, SDL_RELEASED);
    pressed_.clear();
    if (pattern_.empty()) return;
    if (patternStart_ < 0) patternStart_ = now;
    // Without a driver pad the due pulses are still passed over, so the pattern ends on time.
    auto pad = pads_.find(driver_);
    for (; nextPulse_ < pattern_.size() && pattern_[nextPulse_].at <= now - patternStart_;
         ++nextPulse_)
        if (pad != pads_.end()) {
            // Each pulse is stopped by the frame clock, so the next one starts afresh (SDL only
            // extends a rumble asked for again with the same strengths); SDL's own limit is a
            // backstop for a game that stops polling.
            const Pulse& p = pattern_[nextPulse_];
            SDL_GameControllerRumble(pad->second, p.low, p.high, p.low || p.high ? 1000 : 0);
        }
    if (nextPulse_ == pattern_.size()) pattern_.clear();
}

void GamePads::Play(Pattern pattern) {
    // Nothing to shake yet: no pad has been used.
    if (!pads_.count(driver_)) return;
    if (pattern == Pattern::Win)
        pattern_ = {{0, 0x5000, 0x9000}, {0.18, 0, 0}};
    else
        pattern_ = {{0, 0x9000, 0xd000}, {0.28, 0, 0},          {0.45, 0x9000, 0xd000},
                    {0.73, 0, 0},        {0.9, 0xffff, 0xffff}, {1.6, 0, 0}};
    // The negative start makes the next AfterPoll take its own time as zero: if that is 10.0, a
    // Win stops at the first poll from 10.18 on.
    patternStart_ = -1;
    nextPulse_ = 0;
}

}  // namespace velmora::sdl
