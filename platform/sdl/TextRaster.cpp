#include "TextRaster.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <linebreak.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <mutex>

#include "Emoji.h"
#include "RichText.h"
#include "platform/engine/Messages.h"
#include "platform/engine/Outline.h"
#include "platform/engine/Resources.h"

namespace velmora::sdl {

FontCache::~FontCache() {
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
}

TTF_Font* FontCache::Get(const std::string& file, int px) {
    auto key = std::make_pair(file, px);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    auto& bytes = files_[file];
    if (!bytes) {
        // Kept in memory: best fit opens the same file at many sizes. Read at once: byte by byte
        // it was a tenth of the first frame's text.
        bytes = std::make_shared<std::vector<char>>();
        std::ifstream in(file, std::ios::binary | std::ios::ate);
        std::streamoff size = in ? std::streamoff(in.tellg()) : -1;
        if (size > 0 && size <= kMaxFontBytes) {
            bytes->resize(size_t(size));
            if (!in.seekg(0).read(bytes->data(), size)) bytes->clear();
        }
    }
    TTF_Font* font = nullptr;
    if (!bytes->empty())
        font = TTF_OpenFontRW(SDL_RWFromConstMem(bytes->data(), int(bytes->size())), 1, px);
    // HarfBuzz shapes every run (kerning, ligatures, marks); the script is found per run.
    if (font) TTF_SetFontKerning(font, 1);
    // The font's own hints snap the dot of an i onto its stem at some small sizes (16 px drew
    // "VIdeo"); light hinting keeps each glyph's shape, and subpixel placement keeps the spacing
    // even where HarfBuzz's unhinted advances meet whole-pixel glyphs.
    if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT_SUBPIXEL);
    fonts_[key] = font;
    return font;
}

std::string TextStyle::Key() const {
    // Bytes, not digits: a key is made for every text of every frame.
    std::string key;
    key.reserve(fontFile.size() + fallbackFile.size() + japaneseFile.size() + language.size() +
                emojiFile.size() + text.size() + 128);
    auto bytes = [&](const auto& v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
    for (const std::string* part : {&fontFile, &fallbackFile, &japaneseFile, &language, &emojiFile})
        bytes(uint32_t(part->size())), key.append(*part);
    auto c = [](engine::Color k) {
        return unsigned(k.r * 255 + .5f) << 24 | unsigned(k.g * 255 + .5f) << 16 |
               unsigned(k.b * 255 + .5f) << 8 | unsigned(k.a * 255 + .5f);
    };
    const int32_t whole[] = {
        fontSize,      int(bestFit),  minSize,      maxSize,           int(alignment),
        int(richText), int(ellipsis), int(outline), int32_t(c(color)), int32_t(c(outlineColor))};
    const float parts[] = {lineSpacing, outlineDistance.x, outlineDistance.y};
    bytes(whole), bytes(parts);
    return key.append(text);
}

namespace {

// Kana, kanji and their punctuation: drawn from the Japanese font even where the fallback font
// has a glyph, so a line keeps one design.
bool IsJapaneseScript(uint32_t cp) {
    return (cp >= 0x3000 && cp <= 0x30FF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
           (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF);
}

struct Glyph {
    uint32_t cp;
    std::string_view utf8;
    int run;
    enum { Default, Text, Emoji } presentation = Default;  // from a variation selector after it
};

std::vector<Glyph> Decode(const std::vector<TextRun>& runs) {
    std::vector<Glyph> out;
    for (size_t r = 0; r < runs.size(); ++r) {
        std::string_view s = runs[r].text;
        for (size_t i = 0; i < s.size();) {
            unsigned char b = s[i];
            int n = b < 0x80 ? 1 : b >> 5 == 6 ? 2 : b >> 4 == 14 ? 3 : b >> 3 == 30 ? 4 : 1;
            if (i + n > s.size()) n = 1;
            uint32_t cp = n == 1 ? b : b & (0x7f >> n);
            for (int k = 1; k < n; ++k)
                cp = cp << 6 | (s[i + k] & 0x3f);
            i += n;
            if (IsPresentationMark(cp)) {
                if (!out.empty() && (cp == 0xFE0E || cp == 0xFE0F))
                    out.back().presentation = cp == 0xFE0E ? Glyph::Text : Glyph::Emoji;
                continue;
            }
            out.push_back({cp, s.substr(i - n, n), int(r)});
        }
    }
    return out;
}

struct Piece {
    TTF_Font* font;
    std::string text;
    engine::Color color;
    float scale = 0;  // above 0: colour glyphs of a fixed-size font, drawn at this scale
    // The font whose ascent and height the line takes for this piece: the main font for the
    // Japanese one, whose tall line box would make its lines taller than the text's own.
    TTF_Font* metrics = nullptr;
    int x = 0, w = 0, ascent = 0, height = 0;
};

// Where a glyph comes from; utf8 may name a stand-in for a glyph no font has.
struct Choice {
    TTF_Font* font = nullptr;
    float scale = 0;
    std::string_view utf8;
    TTF_Font* metrics = nullptr;
};

constexpr const char* kSystemFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

constexpr std::string_view kMissingUtf8 = "\u2726";

// Any size opens a fixed-size colour font at its one size; one number keeps one copy open.
constexpr int kEmojiOpenSize = 109;

struct Line {
    size_t from = 0, to = 0;  // glyphs drawn
    std::vector<Piece> pieces;
    int width = 0, ascent = 0, height = 0, x = 0, top = 0;
};

class Layouter {
  public:
    Layouter(FontCache& fonts, const TextStyle& st, const std::vector<TextRun>& runs,
             const std::vector<Glyph>& glyphs, float pxPerUnit)
        : fonts_(fonts), st_(st), runs_(runs), glyphs_(glyphs), ppu_(pxPerUnit) {}

    int PixelSize(float layoutSize, float k) const {
        return std::max(1, int(std::lround(layoutSize * k * ppu_)));
    }

    Choice FontFor(const Glyph& g, float k) {
        int px = PixelSize(runs_[g.run].size, k);
        TTF_Font* main = fonts_.Get(st_.fontFile, px);
        TTF_Font* fb = fonts_.Get(st_.fallbackFile, px);
        TTF_Font* ja = st_.japaneseFile.empty() ? nullptr : fonts_.Get(st_.japaneseFile, px);
        auto has = [&](TTF_Font* f, uint32_t cp) { return f && TTF_GlyphIsProvided32(f, cp); };
        bool wantsEmoji = g.presentation == Glyph::Emoji ||
                          (g.presentation == Glyph::Default && IsEmojiByDefault(g.cp));
        if (main && (g.cp < 0x20 || (!wantsEmoji && has(main, g.cp)))) return {main, 0, g.utf8};
        if (!wantsEmoji && IsJapaneseScript(g.cp) && has(ja, g.cp)) return {ja, 0, g.utf8, main};
        if (!wantsEmoji && has(fb, g.cp)) return {fb, 0, g.utf8};
        if (!wantsEmoji && has(ja, g.cp)) return {ja, 0, g.utf8, main};
        if (g.presentation != Glyph::Text && !st_.emojiFile.empty()) {
            // The colour font has one fixed size; it is scaled to the text's ascent.
            TTF_Font* emoji = fonts_.Get(st_.emojiFile, kEmojiOpenSize);
            TTF_Font* text = main ? main : fb;
            if (has(emoji, g.cp) && text && TTF_FontAscent(emoji) > 0)
                return {emoji, float(TTF_FontAscent(text)) / float(TTF_FontAscent(emoji)), g.utf8};
        }
        if (has(main, g.cp)) return {main, 0, g.utf8};
        if (has(fb, g.cp)) return {fb, 0, g.utf8};
        // Never the font's empty box: a plain star says "a picture goes here".
        if (has(main, kMissingGlyph)) return {main, 0, kMissingUtf8};
        if (has(fb, kMissingGlyph)) return {fb, 0, kMissingUtf8};
        return {};
    }

    Line Build(size_t from, size_t to, float k) {
        Line line;
        line.from = from, line.to = to;
        for (size_t i = from; i < to; ++i) {
            const Glyph& g = glyphs_[i];
            Choice f = FontFor(g, k);
            if (!f.font) continue;
            const engine::Color& c = runs_[g.run].color;
            if (line.pieces.empty() || line.pieces.back().font != f.font ||
                line.pieces.back().scale != f.scale || !(line.pieces.back().color == c))
                line.pieces.push_back({f.font, {}, c, f.scale, f.metrics});
            line.pieces.back().text.append(f.utf8);
        }
        for (Piece& p : line.pieces) {
            int w = 0, h = 0;
            TTF_SizeUTF8(p.font, p.text.c_str(), &w, &h);
            float s = p.scale > 0 ? p.scale : 1;
            p.x = line.width;
            p.w = int(std::lround(w * s));
            p.ascent = int(std::lround(TTF_FontAscent(p.font) * s));
            p.height = int(std::lround(TTF_FontHeight(p.font) * s));
            line.width += p.w;
            TTF_Font* m = p.metrics;
            line.ascent = std::max(line.ascent, m ? TTF_FontAscent(m) : p.ascent);
            line.height = std::max(line.height, m ? TTF_FontHeight(m) : p.height);
        }
        if (line.pieces.empty()) {
            // An empty line still takes the height of the base size.
            if (TTF_Font* f = fonts_.Get(st_.fontFile, PixelSize(float(st_.fontSize), k)))
                line.ascent = TTF_FontAscent(f), line.height = TTF_FontHeight(f);
        }
        return line;
    }

    std::vector<Line> Lines(float k, int wrapWidth) {
        if (wrapWidth > 0 && breaks_.empty()) FindBreaks();
        std::vector<Line> lines;
        size_t start = 0;
        for (size_t i = 0; i <= glyphs_.size(); ++i) {
            if (i < glyphs_.size() && glyphs_[i].cp != '\n') continue;
            Wrap(start, i, k, wrapWidth, lines);
            start = i + 1;
        }
        return lines;
    }

  private:
    void Wrap(size_t from, size_t to, float k, int wrapWidth, std::vector<Line>& lines) {
        if (wrapWidth <= 0) {
            lines.push_back(Build(from, to, k));
            return;
        }
        auto isSpace = [&](size_t i) {
            uint32_t c = glyphs_[i].cp;
            return c == ' ' || c == 0x3000 || c == '\t';
        };
        // A line may end after glyph i when the rules allow a break there.
        auto canEnd = [&](size_t i) { return i + 1 == to || breaks_[i] == LINEBREAK_ALLOWBREAK; };
        size_t start = from;
        while (start < to) {
            size_t lastEnd = start;  // end of the longest piece that fits
            Line fitting;
            bool any = false;
            for (size_t i = start; i < to; ++i) {
                if (!canEnd(i)) continue;
                size_t end = i + 1, shown = end;
                while (shown > start && isSpace(shown - 1))
                    --shown;  // spaces at the end of a line take no room
                Line cand = Build(start, shown, k);
                if (any && cand.width > wrapWidth) break;
                fitting = std::move(cand), lastEnd = end, any = true;
            }
            if (!any) fitting = Build(start, to, k), lastEnd = to;
            lines.push_back(std::move(fitting));
            start = lastEnd;
            while (start < to && isSpace(start))
                ++start;
        }
        if (start == from && from == to) lines.push_back(Build(from, to, k));
    }

    void FindBreaks() {
        static std::once_flag once;
        std::call_once(once, init_linebreak);
        std::vector<utf32_t> text(glyphs_.size());
        for (size_t i = 0; i < glyphs_.size(); ++i)
            text[i] = glyphs_[i].cp;
        breaks_.assign(glyphs_.size(), LINEBREAK_NOBREAK);
        const char* lang = st_.language.empty() ? nullptr : st_.language.c_str();
        if (!text.empty()) set_linebreaks_utf32(text.data(), text.size(), lang, breaks_.data());
    }

    FontCache& fonts_;
    const TextStyle& st_;
    const std::vector<TextRun>& runs_;
    const std::vector<Glyph>& glyphs_;
    float ppu_;
    std::vector<char> breaks_;  // per glyph, libunibreak's verdict on a break after it
};

struct Block {
    std::vector<Line> lines;
    int width = 0, height = 0;
};

Block Measure(Layouter& lay, const TextStyle& st, float k, int wrapWidth) {
    Block b;
    b.lines = lay.Lines(k, wrapWidth);
    int top = 0;
    for (size_t i = 0; i < b.lines.size(); ++i) {
        Line& l = b.lines[i];
        l.top = top;
        b.width = std::max(b.width, l.width);
        b.height = top + l.height;
        top += int(std::lround(l.height * st.lineSpacing));
    }
    return b;
}

// Straight-alpha "over" of a glyph coverage picture in one colour.
void Composite(Image& dst, SDL_Surface* cov, int x0, int y0, engine::Color c) {
    const Uint32 amask = cov->format->Amask;
    const int ashift = cov->format->Ashift;
    for (int y = 0; y < cov->h; ++y) {
        int dy = y0 + y;
        if (dy < 0 || dy >= dst.height) continue;
        auto* row =
            reinterpret_cast<const Uint32*>(static_cast<uint8_t*>(cov->pixels) + y * cov->pitch);
        for (int x = 0; x < cov->w; ++x) {
            int dx = x0 + x;
            if (dx < 0 || dx >= dst.width) continue;
            float sa = float((row[x] & amask) >> ashift) / 255.f * c.a;
            if (sa <= 0) continue;
            uint8_t* d = &dst.rgba[(size_t(dy) * dst.width + dx) * 4];
            float da = d[3] / 255.f;
            float oa = sa + da * (1 - sa);
            float src[3] = {c.r, c.g, c.b};
            for (int ch = 0; ch < 3; ++ch) {
                float v = (src[ch] * sa + d[ch] / 255.f * da * (1 - sa)) / oa;
                d[ch] = uint8_t(std::clamp(v, 0.f, 1.f) * 255.f + .5f);
            }
            d[3] = uint8_t(oa * 255.f + .5f);
        }
    }
}

// The largest size at which the wrapped text fits the rect: from the best-fit maximum down to its
// minimum, or from the font size down to 1 (a rect without width or height takes the text as
// it is). Sizes are whole layout units; tagged sizes keep their ratio to the base size.
Block Fit(Layouter& lay, const TextStyle& st, int rectW, int rectH, float& size) {
    bool bounded = rectW > 0 && rectH > 0;
    int lo = st.bestFit ? std::max(1, std::min(st.minSize, st.maxSize)) : 1;
    int hi = st.bestFit ? std::max(lo, st.maxSize) : st.fontSize;
    auto at = [&](int s) {
        return Measure(lay, st, float(s) / float(st.fontSize), bounded ? rectW : 0);
    };
    auto fits = [&](const Block& b) { return b.width <= rectW && b.height <= rectH; };
    size = float(hi);
    Block block = at(hi);
    if (!bounded || fits(block)) return block;
    while (lo < hi) {
        int mid = (lo + hi + 1) / 2;
        if (fits(at(mid)))
            lo = mid;
        else
            hi = mid - 1;
    }
    size = float(lo);
    return at(lo);
}

int LineWidth(FontCache& fonts, const TextStyle& st, const std::string& text, float pxPerUnit) {
    auto runs = ParseRichText(text, float(st.fontSize), st.color, false);
    auto glyphs = Decode(runs);
    Layouter lay(fonts, st, runs, glyphs, pxPerUnit);
    return Measure(lay, st, 1, 0).width;
}

// The longest start of the text that fits with "…" after it, cut at a code point.
std::string Ellipsised(FontCache& fonts, const TextStyle& st, int rectW, float pxPerUnit) {
    if (LineWidth(fonts, st, st.text, pxPerUnit) <= rectW) return st.text;
    std::vector<size_t> cuts;  // byte offsets of code point starts
    for (size_t i = 0; i < st.text.size(); ++i)
        if ((static_cast<unsigned char>(st.text[i]) & 0xC0) != 0x80) cuts.push_back(i);
    auto at = [&](size_t k) {
        std::string t = st.text.substr(0, cuts[k]);
        while (!t.empty() && t.back() == ' ')
            t.pop_back();
        return t + "…";
    };
    size_t lo = 0, hi = cuts.size() - 1;  // at(lo) is taken even when it is too wide
    while (lo < hi) {
        size_t mid = (lo + hi + 1) / 2;
        if (LineWidth(fonts, st, at(mid), pxPerUnit) <= rectW)
            lo = mid;
        else
            hi = mid - 1;
    }
    return at(lo);
}

}  // namespace

TextStyle TextStyleFor(const engine::TextView& tv, const engine::ViewNode& n) {
    TextStyle st;
    engine::FontPtr fallback = engine::Resources::FallbackFont();
    st.fallbackFile = fallback ? fallback->file : kSystemFallbackFont;
    st.fontFile = tv.font ? tv.font->file : st.fallbackFile;
    if (engine::FontPtr ja = engine::Resources::JapaneseFont()) st.japaneseFile = ja->file;
    st.language = engine::CatalogueCode();
    st.emojiFile = SystemEmojiFont();
    st.text = tv.text;
    st.fontSize = tv.fontSize;
    st.bestFit = tv.bestFit;
    st.minSize = tv.minSize;
    st.maxSize = tv.maxSize;
    st.alignment = tv.alignment;
    st.lineSpacing = tv.lineSpacing;
    st.color = tv.color;
    st.richText = tv.richText;
    st.ellipsis = tv.ellipsis;
    if (auto* o = n.GetComponent<engine::Outline>(); o && o->enabled) {
        st.outline = true;
        st.outlineColor = o->effectColor;
        st.outlineDistance = o->effectDistance;
    }
    return st;
}

bool ShapesWithHarfBuzz(FontCache& fonts, const std::string& file) {
    TTF_Font* f = fonts.Get(file, 20);
    // Only an SDL_ttf built with HarfBuzz takes a script.
    return f && TTF_SetFontScriptName(f, "Latn") == 0;
}

TextFit FitText(FontCache& fonts, const TextStyle& st, int rectW, int rectH, float pxPerUnit) {
    TextFit fit;
    auto runs = ParseRichText(st.text, float(st.fontSize), st.color, st.richText);
    auto glyphs = Decode(runs);
    if (glyphs.empty() || st.fontSize <= 0) return fit.fits = true, fit;
    Layouter lay(fonts, st, runs, glyphs, pxPerUnit);
    Block b = Fit(lay, st, rectW, rectH, fit.size);
    for (const Line& l : b.lines) {
        std::string text;
        for (size_t i = l.from; i < l.to; ++i)
            text += glyphs[i].utf8;
        fit.lines.push_back(std::move(text));
    }
    fit.width = b.width, fit.height = b.height;
    fit.fits = b.width <= rectW && b.height <= rectH;
    return fit;
}

TextBitmap RasterText(FontCache& fonts, const TextStyle& st, int rectW, int rectH,
                      float pxPerUnit) {
    if (st.ellipsis && !st.bestFit && !st.richText && !st.text.empty()) {
        TextStyle line = st;
        line.ellipsis = false;
        line.text = Ellipsised(fonts, st, rectW, pxPerUnit);
        return RasterText(fonts, line, rectW, rectH, pxPerUnit);
    }
    TextBitmap out;
    auto runs = ParseRichText(st.text, float(st.fontSize), st.color, st.richText);
    auto glyphs = Decode(runs);
    if (glyphs.empty() || st.fontSize <= 0) return out;
    Layouter lay(fonts, st, runs, glyphs, pxPerUnit);

    float size = 0;
    Block block = Fit(lay, st, rectW, rectH, size);
    if (block.width <= 0 || block.height <= 0) return out;

    int col = int(st.alignment) % 3, row = int(st.alignment) / 3;
    int by = row == 0 ? 0 : row == 1 ? (rectH - block.height) / 2 : rectH - block.height;
    int minX = rectW, maxX = 0;
    for (Line& l : block.lines) {
        l.x = col == 0 ? 0 : col == 1 ? (rectW - l.width) / 2 : rectW - l.width;
        minX = std::min(minX, l.x);
        maxX = std::max(maxX, l.x + l.width);
    }
    if (maxX <= minX) return out;

    int ox = 0, oy = 0;
    if (st.outline) {
        auto px = [&](float d) {
            return d == 0 ? 0 : std::max(1, int(std::lround(std::fabs(d) * pxPerUnit)));
        };
        ox = px(st.outlineDistance.x), oy = px(st.outlineDistance.y);
    }
    out.offsetX = minX - ox;
    out.offsetY = by - oy;
    out.image.width = maxX - minX + 2 * ox;
    out.image.height = block.height + 2 * oy;
    out.image.rgba.assign(size_t(out.image.width) * out.image.height * 4, 0);

    auto draw = [&](bool outlinePass) {
        for (const Line& l : block.lines)
            for (const Piece& p : l.pieces) {
                if (p.scale > 0) {
                    Image pic = RenderColour(p.font, p.text, p.scale);
                    int x = l.x - out.offsetX + p.x,
                        y = by + l.top + l.ascent - p.ascent - out.offsetY;
                    engine::Color c = st.outlineColor;
                    c.a *= p.color.a;
                    if (!outlinePass)
                        CompositeImage(out.image, pic, x, y, p.color.a, {0, 0, 0, 0});
                    else if (c.a > 0)
                        for (int sy : {-1, 1})
                            for (int sx : {-1, 1})
                                CompositeImage(out.image, pic, x + sx * ox, y + sy * oy, 1, c);
                    continue;
                }
                SDL_Surface* s =
                    TTF_RenderUTF8_Blended(p.font, p.text.c_str(), {255, 255, 255, 255});
                if (!s) continue;
                int x = l.x - out.offsetX + p.x, y = by + l.top + l.ascent - p.ascent - out.offsetY;
                if (outlinePass) {
                    engine::Color c = st.outlineColor;
                    c.a *= p.color.a;
                    for (int sy : {-1, 1})
                        for (int sx : {-1, 1})
                            Composite(out.image, s, x + sx * ox, y + sy * oy, c);
                } else {
                    Composite(out.image, s, x, y, p.color);
                }
                SDL_FreeSurface(s);
            }
    };
    if (st.outline) draw(true);
    draw(false);
    return out;
}

}  // namespace velmora::sdl
