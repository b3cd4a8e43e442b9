// Draws the outline of the node's text in the effect colour.
#pragma once

#include "Component.h"
#include "Math.h"

namespace engine {

class Outline : public Component {
  public:
    Color effectColor{0, 0, 0, 0.5f};
    Vec2 effectDistance{1, -1};  // layout units
};

}  // namespace engine
