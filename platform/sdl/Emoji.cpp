/*
 * Finds a colour emoji font, tells which code points show as emoji, draws text into an RGBA image
 * at a chosen scale and lays one image over another. Pixels carry straight alpha throughout:
 * RenderColour weighs colours by alpha and divides it out again, and CompositeImage reads and
 * writes the same form. Scaling happens only in RenderColour; CompositeImage places pixels one to
 * one.
 */
#include "Emoji.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>

namespace velmora::sdl {

const std::string& SystemEmojiFont() {
    // Looked up on the first call and then kept: an empty string means neither path holds a
    // regular file, and a font installed later is not seen until the next run.
    static const std::string path = [] {
        for (const char* p : {"/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
                              "/usr/share/fonts/noto/NotoColorEmoji.ttf"}) {
            struct stat st {};
            if (::stat(p, &st) == 0 && S_ISREG(st.st_mode)) return std::string(p);
        }
        return std::string();
    }();
    return path;
}

bool IsEmojiByDefault(uint32_t cp) {
    if (cp >= 0x1F000 && cp <= 0x1FAFF) return true;
    // The few below U+1F000 that show as emoji without asking.
    static constexpr uint32_t kSingles[] = {
        0x231A, 0x231B, 0x23F0, 0x23F3, 0x25FD, 0x25FE, 0x2614, 0x2615, 0x267F, 0x2693,
        0x26A1, 0x26AA, 0x26AB, 0x26BD, 0x26BE, 0x26C4, 0x26C5, 0x26CE, 0x26D4, 0x26EA,
        0x26F2, 0x26F3, 0x26F5, 0x26FA, 0x26FD, 0x2705, 0x270A, 0x270B, 0x2728, 0x274C,
        0x274E, 0x2757, 0x27B0, 0x27BF, 0x2B1B, 0x2B1C, 0x2B50, 0x2B55};
    if (std::find(std::begin(kSingles), std::end(kSingles), cp) != std::end(kSingles)) return true;
    return (cp >= 0x23E9 && cp <= 0x23EC) || (cp >= 0x2648 && cp <= 0x2653) ||
           (cp >= 0x2753 && cp <= 0x2755) || (cp >= 0x2795 && cp <= 0x2797);
}

bool IsPresentationMark(uint32_t cp) {
    // Variation selectors, which choose the look of the character before them, and the zero width
    // joiner, which ties several emoji into one.
    return (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0x200D;
}

Image RenderColour(TTF_Font* font, const std::string& utf8, float scale) {
    Image out;
    SDL_Surface* raw = TTF_RenderUTF8_Blended(font, utf8.c_str(), {255, 255, 255, 255});
    if (!raw) return out;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return out;
    Image src = FromSurface(s);
    SDL_FreeSurface(s);
    out.width = std::max(1, int(std::lround(src.width * scale)));
    out.height = std::max(1, int(std::lround(src.height * scale)));
    out.rgba.assign(size_t(out.width) * out.height * 4, 0);
    // Each target pixel averages the source pixels it covers, weighted by alpha so that
    // transparent edges do not darken the colours.
    const float sx = float(src.width) / out.width, sy = float(src.height) / out.height;
    for (int y = 0; y < out.height; ++y) {
        // With 10 source rows scaled to 4, sy is 2.5 and the rows read are 0-1, 2-4, 5-6 and 7-9,
        // without gap or overlap. When enlarging, y0 + 1 makes sure one row is read.
        int y0 = int(y * sy), y1 = std::max(y0 + 1, int((y + 1) * sy));
        y1 = std::min(y1, src.height);
        for (int x = 0; x < out.width; ++x) {
            int x0 = int(x * sx), x1 = std::max(x0 + 1, int((x + 1) * sx));
            x1 = std::min(x1, src.width);
            float r = 0, g = 0, b = 0, a = 0;
            int n = 0;
            for (int yy = y0; yy < y1; ++yy)
                for (int xx = x0; xx < x1; ++xx, ++n) {
                    const uint8_t* p = src.At(xx, yy);
                    float pa = p[3] / 255.f;
                    r += p[0] * pa, g += p[1] * pa, b += p[2] * pa, a += pa;
                }
            uint8_t* d = &out.rgba[(size_t(y) * out.width + x) * 4];
            if (n == 0 || a <= 0) continue;
            // Colour is divided by the summed alpha, alpha by the pixel count: an opaque red pixel
            // and a clear one give red 255 with alpha 128.
            d[0] = uint8_t(std::clamp(r / a, 0.f, 255.f) + .5f);
            d[1] = uint8_t(std::clamp(g / a, 0.f, 255.f) + .5f);
            d[2] = uint8_t(std::clamp(b / a, 0.f, 255.f) + .5f);
            d[3] = uint8_t(std::clamp(a / n * 255.f, 0.f, 255.f) + .5f);
        }
    }
    return out;
}

// A tint with alpha above 0 replaces both the source's colours and the alpha argument, leaving the
// source's own alpha as a mask. Parts outside dst are cut off, so x0 and y0 may be negative.
void CompositeImage(Image& dst, const Image& src, int x0, int y0, float alpha, engine::Color tint) {
    for (int y = 0; y < src.height; ++y) {
        int dy = y0 + y;
        if (dy < 0 || dy >= dst.height) continue;
        for (int x = 0; x < src.width; ++x) {
            int dx = x0 + x;
            if (dx < 0 || dx >= dst.width) continue;
            const uint8_t* s = src.At(x, y);
            bool tinted = tint.a > 0;
            float sa = s[3] / 255.f * (tinted ? tint.a : alpha);
            if (sa <= 0) continue;
            float c[3] = {tinted ? tint.r : s[0] / 255.f, tinted ? tint.g : s[1] / 255.f,
                          tinted ? tint.b : s[2] / 255.f};
            uint8_t* d = &dst.rgba[(size_t(dy) * dst.width + dx) * 4];
            float da = d[3] / 255.f;
            // Above 0 because sa is, so the division below also works over an empty target, where
            // the source colour comes through unchanged.
            float oa = sa + da * (1 - sa);
            for (int ch = 0; ch < 3; ++ch) {
                float v = (c[ch] * sa + d[ch] / 255.f * da * (1 - sa)) / oa;
                d[ch] = uint8_t(std::clamp(v, 0.f, 1.f) * 255.f + .5f);
            }
            d[3] = uint8_t(oa * 255.f + .5f);
        }
    }
}

}  // namespace velmora::sdl
