#include "Timer.h"

#include <utility>

namespace velmora {

namespace {
// Seconds from 0001-01-01 to 1970-01-01.
constexpr int64_t kEpochOffsetTicks = 62'135'596'800LL * Timer::TICKS_PER_SECOND;

void TwoDigits(std::string& out, int64_t v) {
    out += char('0' + v / 10 % 10);
    out += char('0' + v % 10);
}
}  // namespace

int64_t Timer::Ticks(engine::UtcTime t) {
    using Tick = std::chrono::duration<int64_t, std::ratio<1, TICKS_PER_SECOND>>;
    return std::chrono::floor<Tick>(t.time_since_epoch()).count() + kEpochOffsetTicks;
}

int64_t Timer::NowTicks() {
    return Ticks(engine::UtcClock::Current().Now());
}

std::string Timer::FormatSpan(int64_t ticks, const std::string& format) {
    // The parts of the span count towards zero, so just under an hour shows 00:59:59.
    int64_t seconds = ticks / TICKS_PER_SECOND;
    if (seconds < 0) seconds = -seconds;
    int64_t h = seconds / 3600 % 24, m = seconds / 60 % 60, s = seconds % 60;
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        bool pair = i + 1 < format.size() && format[i + 1] == c;
        if (c == '\\' && i + 1 < format.size()) {
            out += format[++i];
        } else if (pair && (c == 'h' || c == 'm' || c == 's')) {
            TwoDigits(out, c == 'h' ? h : c == 'm' ? m : s);
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

void Timer::SetText(const std::string& text) {
    if (_text && _textNode) _text->text = text;
}

void Timer::SetTimer(engine::UtcTime target, engine::TextView* text, std::function<void()> callback,
                     const std::string& prefix, const std::string& format) {
    _text = text;
    _textNode = text ? text->node() : nullptr;
    Run(target, std::move(callback), prefix, format);
}

void Timer::Reset(engine::UtcTime target) {
    // The text may be gone by now: it is kept as it was, never looked at again.
    if (_status == 0) return;
    Run(target, _callback, _prefix, _format);
}

void Timer::Run(engine::UtcTime target, std::function<void()> callback, std::string prefix,
                std::string format) {
    _target = target;
    _callback = std::move(callback);
    _prefix = std::move(prefix);
    _format = std::move(format);
    int64_t now = NowTicks();
    int64_t left = Ticks(_target) - now;
    if (left <= 0) {
        _status = -1;
        if (_callback) {
            auto run = _callback;  // the callback may well set the timer again
            run();
        }
        return;
    }
    _ticks = now;
    _status = 1;
    SetText(_prefix + FormatSpan(left, _format));
}

void Timer::Update(float /*dt*/) {
    if (_status <= 0) return;
    // The text changes only when the whole second of the clock moves, either way: a clock set
    // back must not freeze the countdown until it catches up.
    if (_ticks / TICKS_PER_SECOND == NowTicks() / TICKS_PER_SECOND) return;
    _ticks = NowTicks();
    int64_t left = Ticks(_target) - _ticks;
    if (left <= 0) {
        SetText("");
        _status = -1;
        if (_callback) {
            auto callback = _callback;
            callback();
        }
        return;
    }
    SetText(_prefix + FormatSpan(left, _format));
}

double Timer::NextUpdateIn() const {
    if (_status <= 0) return kIdle;
    int64_t now = NowTicks();
    if (_ticks / TICKS_PER_SECOND != now / TICKS_PER_SECOND) return 0;
    return double(TICKS_PER_SECOND - now % TICKS_PER_SECOND) / TICKS_PER_SECOND;
}

}  // namespace velmora
