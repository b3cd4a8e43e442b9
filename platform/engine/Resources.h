// Sprites, fonts and sound clips, loaded by resource path ("Images/bg", "Fonts/Asap-Bold") from
// the resources folder and cached. A missing resource gives none, never an error.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct Sprite {
    std::string path;  // resource path, or "" for a downloaded texture
    std::string file;  // the image file on disk
    int width = 0;     // in layout units: what the game calls the texture's pixel size
    int height = 0;
    float border[4] = {0, 0, 0, 0};  // nine-slice borders: left, bottom, right, top
    float pixelsPerUnit = 1;         // art is drawn at 2x so it stays sharp on dense screens
    // A decoded texture made at run time (a downloaded picture): RGBA rows, top row first.
    std::shared_ptr<const std::vector<uint8_t>> rgba;
    int pixelWidth() const { return static_cast<int>(width * pixelsPerUnit + 0.5f); }
    int pixelHeight() const { return static_cast<int>(height * pixelsPerUnit + 0.5f); }

    static std::shared_ptr<const Sprite> FromPixels(int w, int h, std::vector<uint8_t> rgba);
};

struct Font {
    std::string path;
    std::string file;
};

struct AudioClip {
    std::string path;
    std::string file;
};

using SpritePtr = std::shared_ptr<const Sprite>;
using FontPtr = std::shared_ptr<const Font>;
using ClipPtr = std::shared_ptr<const AudioClip>;

class Resources {
  public:
    // Where Images/, Fonts/ and Sounds/ are. Changing it empties the caches.
    static void SetRoot(std::string dir);
    static const std::string& Root();
    // The first of `folders` that holds the art (Images/ and Fonts/); "" when none does.
    static std::string FindRoot(const std::vector<std::string>& folders);
    static bool HoldsArt(const std::string& folder);
    // Where this build put what it makes (catalogues, subset fonts), for programs that draw the
    // source tree's art and are never installed; an installed game finds them beside its art.
    static void SetBuiltFallback(std::string dir);

    static SpritePtr LoadSprite(const std::string& path);
    // Art with words painted in it, in the catalogue's language: "Images/txt_super" gives
    // "Images/txt_super_de" while the game speaks German and that picture exists.
    static std::string InLanguage(const std::string& path);
    static FontPtr LoadFont(const std::string& path);
    static ClipPtr LoadClip(const std::string& path);
    // The fallback font for glyphs the requested font lacks (★ and the like).
    static FontPtr FallbackFont();
    // Kana and kanji, cut by the build to the characters the catalogues use.
    static FontPtr JapaneseFont();
    // The compiled message catalogues (Messages.h), or "" when this build has none.
    static std::string LocaleDir();
    // Every sprite path that has a PNG file (for contact sheets and checks).
    static std::vector<std::string> ListSprites();

    // Reads width and height from a PNG header; false when the file is not a PNG.
    static bool ReadPngSize(const std::string& file, int& w, int& h);
};

}  // namespace engine
