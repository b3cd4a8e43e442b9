// A decoded picture: RGBA rows, top row first, 4 bytes a pixel. Cheap to copy.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace velmora {

struct Texture {
    int width = 0, height = 0;
    std::shared_ptr<const std::vector<uint8_t>> rgba;
    bool Empty() const { return width <= 0 || height <= 0 || !rgba; }
};

}  // namespace velmora
