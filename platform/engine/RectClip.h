// The node's descendants are drawn, and hit, only inside the node's rectangle.
#pragma once

#include "Component.h"
#include "DrawHash.h"

namespace engine {

class RectClip : public Component {
  public:
    void AddDrawn(DrawHash& h) const override { h.Add(uint8_t('c')); }
};

}  // namespace engine
