// A countdown to a moment of the UTC clock: writes the time left into a text once a second and
// runs its callback once when the moment has come.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/TextView.h"
#include "platform/engine/UtcClock.h"
#include "platform/engine/ViewNode.h"

namespace velmora {

class Timer : public engine::Component {
  public:
    engine::UtcTime _target{};
    engine::TextView* _text = nullptr;  // trusted only while _textNode lives
    int32_t _status = 0;                // 0 never set, 1 running, -1 ended
    int64_t _ticks = 0;                 // UTC ticks of 100 ns at the last refresh
    std::string _prefix;
    std::string _format;
    std::function<void()> _callback;

    void SetTimer(engine::UtcTime target, engine::TextView* text, std::function<void()> callback,
                  const std::string& prefix, const std::string& format);
    void Reset(engine::UtcTime target);
    void Update(float dt) override;
    // The next whole second of the UTC clock, when the text changes.
    double NextUpdateIn() const override;

    // 100 ns ticks counted from 0001-01-01, the unit stored times are kept in.
    static int64_t Ticks(engine::UtcTime t);
    static int64_t NowTicks();
    static constexpr int64_t TICKS_PER_SECOND = 10'000'000;
    // A time span of ticks in a format of the "hh\:mm\:ss" kind: hh, mm, ss are the span's hours
    // (whole days left out), minutes and seconds as two digits, a backslash makes the next
    // character literal, no sign.
    static std::string FormatSpan(int64_t ticks, const std::string& format);

  private:
    void Run(engine::UtcTime target, std::function<void()> callback, std::string prefix,
             std::string format);
    void SetText(const std::string& text);
    engine::NodeRef _textNode;
};

}  // namespace velmora
