// The node's descendants are drawn, and hit, only inside the node's rectangle.
#pragma once

#include "Component.h"

namespace engine {

class RectClip : public Component {};

}  // namespace engine
