// Splits a string with <size=N> and <color=#rrggbb[aa]> tags into styled runs. Tags nest; a tag
// that is not one of these, or a closing tag with nothing open, stays in the text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace velmora::sdl {

struct TextRun {
    std::string text;  // UTF-8, may hold '\n'
    float size = 0;    // layout units
    engine::Color color;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// The base colour's alpha multiplies the alpha of every tagged colour.
std::vector<TextRun> ParseRichText(std::string_view text, float baseSize, engine::Color base,
                                   bool rich = true);

}  // namespace velmora::sdl
