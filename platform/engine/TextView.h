// Draws a string with the rich-text tags <size=N> and <color=#rrggbb>. Best fit shrinks the text
// until it fits the node's rectangle, never above the maximum size. Glyphs the font lacks come
// from the fallback font.
#pragma once

#include <string>

#include "Component.h"
#include "DrawHash.h"
#include "Math.h"
#include "Resources.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class TextView : public Component {
  public:
    FontPtr font;
    std::string text;
    int fontSize = 14;
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;
    Color color{50 / 255.f, 50 / 255.f, 50 / 255.f, 1};
    bool richText = true;
    // Without best fit and rich text: one line at its one size, cut short with "…" when it is
    // wider than the rectangle, instead of wrapping.
    bool ellipsis = false;
    bool raycastTarget = true;

    bool CatchesTouches() const override { return raycastTarget && enabled; }
    void AddDrawn(DrawHash& h) const override {
        h.Add(uint8_t('t'));
        h.Add(font.get()), h.Add(text), h.Add(fontSize), h.Add(bestFit), h.Add(minSize);
        h.Add(maxSize), h.Add(alignment), h.Add(lineSpacing), h.Add(color), h.Add(richText);
        h.Add(ellipsis);
    }
};

}  // namespace engine
