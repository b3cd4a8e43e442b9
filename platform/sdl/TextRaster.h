// Lays out and rasterises a TextView's string with SDL_ttf into one straight-alpha RGBA picture:
// runs, line breaks, wrapping, best fit, alignment, fallback glyphs and the outline, all baked.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Image.h"
#include "platform/engine/Math.h"
#include "platform/engine/TextView.h"
#include "platform/engine/ViewNode.h"

typedef struct _TTF_Font TTF_Font;

namespace velmora::sdl {

class FontCache {
  public:
    FontCache() = default;
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;
    ~FontCache();
    // Null when the file cannot be read as a font.
    TTF_Font* Get(const std::string& file, int pixelSize);

    // The largest font file read (the system's CJK collections are about 27 MB).
    static constexpr long long kMaxFontBytes = 64ll << 20;

  private:
    std::map<std::string, std::shared_ptr<std::vector<char>>> files_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
};

struct TextStyle {
    std::string fontFile, fallbackFile, text;
    std::string japaneseFile;  // kana and kanji, tried before the fallback for those scripts
    std::string language;      // the catalogue code: line-breaking rules differ a little
    std::string emojiFile;     // colour emoji; "" none: glyphs no font has become kMissingGlyph
    int fontSize = 14;
    bool bestFit = false;
    int minSize = 10, maxSize = 40;
    engine::TextAnchor alignment = engine::TextAnchor::UpperLeft;
    float lineSpacing = 1;
    engine::Color color;
    bool richText = true;
    bool ellipsis = false;
    bool outline = false;
    engine::Color outlineColor;
    engine::Vec2 outlineDistance;  // layout units
    std::string Key() const;       // everything that changes the picture
};

// How a text view is drawn: its font and the fallbacks, its size, fit and alignment, and the
// outline of its node.
TextStyle TextStyleFor(const engine::TextView& tv, const engine::ViewNode& n);

struct TextBitmap {
    Image image;
    int offsetX = 0, offsetY = 0;  // the picture's top left, relative to the rect's, in pixels
};

// How a text sits in its rect: lines break where the Unicode line-breaking rules allow (between
// words, between most Japanese characters), only as wide as the rect; text that still does not
// fit shrinks, down to the style's minimum size with best fit, else as far as it must.
struct TextFit {
    float size = 0;                  // the base font size drawn, layout units
    std::vector<std::string> lines;  // the text of each line drawn
    int width = 0, height = 0;       // the laid-out block, pixels
    bool fits = false;               // the block lies inside the rect
};

// rectW x rectH is the node's rect in pixels; pxPerUnit converts layout units (font sizes,
// outline distance) to pixels.
TextFit FitText(FontCache& fonts, const TextStyle& style, int rectW, int rectH, float pxPerUnit);
// Whether runs are shaped (kerning, ligatures, marks): SDL_ttf was built with HarfBuzz.
bool ShapesWithHarfBuzz(FontCache& fonts, const std::string& file);
TextBitmap RasterText(FontCache& fonts, const TextStyle& style, int rectW, int rectH,
                      float pxPerUnit);

}  // namespace velmora::sdl
