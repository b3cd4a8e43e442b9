// Lays an image over its node that pulses with the clock until paused; pressing the node pauses
// it and releasing un-pauses it.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/ViewNode.h"

namespace velmora {

class Blink : public engine::Component {
  public:
    // Lives on a child node; only trusted while that node is alive.
    engine::ImageView* cover = nullptr;
    bool isBlinking = false;
    // Other views may clear it directly.
    bool isPaused = false;
    bool steady = false;  // the image holds half lit instead of pulsing (reduced motion)

    void StartBlink(const std::string& sprite);
    void PauseBlink();
    void ResumeBlink();
    void Update(float dt) override;
    double NextUpdateIn() const override;

    bool TakesPointer() const override { return true; }
    void OnPointerDown() override;
    void OnPointerUp() override;

  private:
    engine::ImageView* Cover();
    engine::NodeRef coverNode_;
};

}  // namespace velmora
