// Lays a glow image over its node that fades in and out once, then removes it.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/ViewNode.h"

namespace velmora {

class Effect : public engine::Component {
  public:
    // Lives on a child node; only trusted while that node is alive.
    engine::ImageView* cover = nullptr;
    float timer = 0;
    float duration = 2;
    int times = 1;
    bool isRunningEffect = false;
    bool steady = false;  // the glow holds instead of fading in and out (reduced motion)

    void RunEffect(const std::string& file);
    void StopEffect();
    void Update(float dt) override;
    double NextUpdateIn() const override;

  private:
    engine::NodeRef coverNode_;
};

}  // namespace velmora
