// Number formats shown to the player.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// "N0" and "{0:#,###0}": both group thousands with commas.
std::string FormatN0(int64_t v);

}  // namespace velmora
