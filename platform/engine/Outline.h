// Draws the outline of the node's text in the effect colour.
#pragma once

#include "Component.h"
#include "DrawHash.h"
#include "Math.h"

namespace engine {

class Outline : public Component {
  public:
    Color effectColor{0, 0, 0, 0.5f};
    Vec2 effectDistance{1, -1};  // layout units
    void AddDrawn(DrawHash& h) const override {
        h.Add(uint8_t('o')), h.Add(effectColor), h.Add(effectDistance);
    }
};

}  // namespace engine
