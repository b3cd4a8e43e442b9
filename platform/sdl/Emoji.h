// Colour emoji for text: which code points ask for an emoji picture, where the colour font is,
// and how its fixed-size colour glyphs are scaled to the text and laid over the picture.
#pragma once

#include <cstdint>
#include <string>

#include "Image.h"
#include "platform/engine/Math.h"

typedef struct _TTF_Font TTF_Font;

namespace velmora::sdl {

// Drawn when no font has a glyph: a plain star rather than the font's empty box.
inline constexpr uint32_t kMissingGlyph = 0x2726;  // ✦

// The colour-emoji font installed on this machine (Debian's fonts-noto-color-emoji), or "".
const std::string& SystemEmojiFont();

// Shown as an emoji unless U+FE0E asks for text.
bool IsEmojiByDefault(uint32_t cp);
// Marks that change how the code point before them is drawn and are never drawn themselves:
// variation selectors and the zero-width joiner.
bool IsPresentationMark(uint32_t cp);

// The glyphs of utf8 in the colour font, scaled by scale, straight alpha.
Image RenderColour(TTF_Font* font, const std::string& utf8, float scale);

// Straight-alpha "over" of src at (x, y). tint: when its alpha is above 0, src's alpha is used as
// coverage in that colour (an outline); else src's own colours, their alpha times alpha.
void CompositeImage(Image& dst, const Image& src, int x, int y, float alpha, engine::Color tint);

}  // namespace velmora::sdl
