/*
 * Keeps the shown value and its target apart: a target above the shown value starts a count, and
 * the frame update closes the gap on every sixth call until the two meet. The step shrinks with
 * the distance left, so a long count slows towards its end.
 */
#include "Number.h"

#include <algorithm>
#include <utility>

#include "Formats.h"
#include "platform/engine/ViewNode.h"

namespace velmora {

void Number::Awake() {
    _text = node()->GetComponent<engine::TextView>();
}

void Number::Show() {
    if (_text) _text->text = FormatN0(_current);
}

void Number::SetAudio(std::function<void()> audio) {
    _audio = std::move(audio);
}

void Number::SetNumber(int64_t number) {
    _current = _number = number;
    Show();
}

void Number::SetNumberWithAnimation(int64_t number, std::function<void()> callback) {
    _number = number;
    _callback = std::move(callback);
    // A lower target is taken at once, with no step, sound or callback.
    if (number < _current) {
        _current = number;
        Show();
    }
}

bool Number::IsCounting() const {
    return _current < _number;
}

void Number::FinishCounting() {
    if (!IsCounting()) return;
    // The values meet before the callback runs, so IsCounting already gives false inside it.
    _current = _number;
    Show();
    if (_callback) {
        auto callback = _callback;
        callback();
    }
}

std::function<void()> Number::TakePendingCallback() {
    if (!IsCounting()) return {};
    return std::exchange(_callback, nullptr);
}

namespace {
// A gap of 1001 first takes 321, then four steps of 123 down to 188, then goes on by 31.
int64_t StepFor(int64_t d) {
    if (d > 1000) return 321;
    if (d > 300) return 123;
    if (d > 100) return 31;
    if (d > 50) return 13;
    if (d > 10) return 3;
    return 1;
}
}  // namespace

void Number::Update(float /*dt*/) {
    // Ten steps a second at 60 frames per second.
    timer = (timer + 1) % 6;
    if (timer != 0) return;
    if (_current >= _number) return;
    int64_t d = _number - _current;
    _current += std::min(StepFor(d), d);
    Show();
    if (_audio) _audio();
    if (_current == _number && _callback) {
        // A copy: the callback may well start the next count and replace itself.
        auto callback = _callback;
        callback();
    }
}

double Number::NextUpdateIn() const {
    return _current < _number ? 0 : kIdle;
}

}  // namespace velmora
