// Checks the art on disk against what the engine believes about it.
#pragma once

#include <string>
#include <vector>

namespace velmora::sdl {

// One line per sprite whose PNG does not decode or whose decoded size differs from
// Resources::LoadSprite's size times its pixels per unit; one line when the root holds no sprite.
// Empty when all is well.
std::vector<std::string> CheckSprites();

}  // namespace velmora::sdl
