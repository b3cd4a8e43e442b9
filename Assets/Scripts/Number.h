// Shows an integer in the TextView of its node and counts it up in steps when it grows, with a
// sound per step and a notification when the count-up arrives. It never counts down.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/TextView.h"

namespace velmora {

class Number : public engine::Component {
  public:
    int64_t _number = 0;
    int64_t _current = 0;
    int timer = 0;
    std::function<void()> _audio;
    std::function<void()> _callback;
    // Found on creation: add the TextView to the node before this component.
    engine::TextView* _text = nullptr;

    void Awake() override;
    void Update(float dt) override;
    double NextUpdateIn() const override;

    void SetAudio(std::function<void()> audio);
    void SetNumber(int64_t number);
    void SetNumberWithAnimation(int64_t number, std::function<void()> callback);

    // SetNumber over a running count-up drops its notification, yet the spin waiting for it must
    // still end: a caller that replaces the count takes the callback first and calls it itself.
    bool IsCounting() const;
    // Shows the target at once and sends the end notification, as the last counting step would;
    // does nothing when no count-up runs.
    void FinishCounting();
    std::function<void()> TakePendingCallback();

  private:
    void Show();
};

}  // namespace velmora
