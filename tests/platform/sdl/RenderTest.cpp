// Draws a small scene headless and compares it with a committed picture. The sprites are made
// here so the picture does not move when the art does; VELMORA_UPDATE_REFERENCE=1 rewrites it.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

#include "platform/engine/ImageView.h"
#include "platform/engine/Outline.h"
#include "platform/engine/RectClip.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Screen.h"
#include "platform/engine/TextView.h"
#include "platform/engine/Time.h"
#include "platform/sdl/SdlPlatform.h"
#include "tests/platform/sdl/SideBySide.h"

namespace velmora::sdl {
namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::ImageType;
using engine::ImageView;
using engine::TextAnchor;
using engine::TextView;
using engine::ViewNode;

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

engine::SpritePtr MakeSprite(int w, int h, auto pixel, std::array<float, 4> border = {}) {
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::array<uint8_t, 4> p = pixel(x, y);
            std::copy(p.begin(), p.end(), &rgba[(size_t(y) * w + x) * 4]);
        }
    auto s = std::make_shared<engine::Sprite>(*engine::Sprite::FromPixels(w, h, std::move(rgba)));
    std::copy(border.begin(), border.end(), s->border);
    return s;
}

// A busy opaque background: every pixel differs from its neighbours, so a copy one pixel off shows.
engine::SpritePtr Checker() {
    return MakeSprite(8, 8, [](int x, int y) {
        return std::array<uint8_t, 4>{uint8_t((x + y) % 2 ? 20 : 200), 60, 90, 255};
    });
}

ViewNode* Add(ViewNode* parent, const char* name, engine::Vec2 at, engine::Vec2 size) {
    ViewNode* n = parent->AddChild(ViewNode::Make(name));
    n->localPosition = {at.x, at.y, 0};
    n->size = size;
    return n;
}

ImageView* Image(ViewNode* n, engine::SpritePtr sprite, ImageType type = ImageType::Simple,
                 Color color = Color::White()) {
    auto* iv = n->AddComponent<ImageView>();
    iv->sprite = std::move(sprite);
    iv->type = type;
    iv->color = color;
    return iv;
}

TextView* Text(ViewNode* n, const char* text, int size, TextAnchor align, Color color) {
    auto* tv = n->AddComponent<TextView>();
    tv->font = engine::Resources::LoadFont("Fonts/Asap-Bold");
    tv->text = text;
    tv->fontSize = size;
    tv->alignment = align;
    tv->color = color;
    return tv;
}

// Two pictures are the same byte for byte away from the pixels `skip` leaves out, and those are
// less than a tenth of them.
void ExpectSameAway(const sdl::Image& a, const sdl::Image& b, auto skip) {
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    int compared = 0, differ = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (skip(x, y)) continue;
            ++compared;
            if (std::memcmp(a.At(x, y), b.At(x, y), 4) != 0 && differ++ == 0)
                ADD_FAILURE() << "first difference at " << x << "," << y;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(compared, a.width * a.height * 9 / 10);
}

// Fonts in a root of their own: the game's when they are there, DejaVu for both otherwise (or
// with VELMORA_SDL_SYSTEM_FONTS=1); each has its own reference picture.
class RenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = engine::Screen::Current();
        engine::Screen& s = engine::Screen::Current();
        s = engine::Screen{};
        s.width = 360, s.height = 640, s.safeW = 360, s.safeH = 640;
        // One root per test: ctest runs the tests as parallel processes, and a font copied over
        // while another test reads it draws other glyphs.
        root_ = fs::path(VELMORA_SDL_OUTPUT_DIR) /
                (std::string("render-root-") +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root_ / "Fonts");
        fs::path game = fs::path(VELMORA_SOURCE_DIR) / "resources" / "Fonts";
        const char* system = std::getenv("VELMORA_SDL_SYSTEM_FONTS");
        gameFonts_ = !(system && std::string(system) == "1") &&
                     fs::exists(game / "Asap-Bold.ttf") && fs::exists(game / "Fallback-Bold.ttf");
        auto copy = [&](const fs::path& from, const char* to) {
            fs::copy_file(from, root_ / "Fonts" / to, fs::copy_options::overwrite_existing);
        };
        copy(gameFonts_ ? game / "Asap-Bold.ttf" : fs::path(kDejaVu), "Asap-Bold.ttf");
        copy(gameFonts_ ? game / "Fallback-Bold.ttf" : fs::path(kDejaVu), "Fallback-Bold.ttf");
        engine::Resources::SetRoot(root_.string());
    }
    void TearDown() override {
        engine::Screen::Current() = saved_;
        engine::Resources::SetRoot("");
    }

    // 640 x 1137.8 layout units.
    void BuildScene(engine::FrameLoop& loop) {
        ViewNode* root = loop.AddRoot(ViewNode::Make("_canvas"));
        auto checker = MakeSprite(16, 16, [](int x, int y) {
            bool dark = (x / 8 + y / 8) % 2;
            return std::array<uint8_t, 4>{uint8_t(dark ? 30 : 50), uint8_t(dark ? 40 : 70), 90,
                                          255};
        });
        Image(Add(root, "Background", {0, 0}, {640, 1138}), checker, ImageType::Tiled);

        // A frame with a 6-pixel red border and a bright corner mark, stretched as a nine-slice.
        auto frame = MakeSprite(24, 24,
                                [](int x, int y) {
                                    bool edge = x < 6 || y < 6 || x >= 18 || y >= 18;
                                    bool corner = x < 3 && y < 3;
                                    return corner ? std::array<uint8_t, 4>{255, 255, 0, 255}
                                           : edge ? std::array<uint8_t, 4>{200, 30, 40, 255}
                                                  : std::array<uint8_t, 4>{240, 230, 200, 255};
                                },
                                {6, 6, 6, 6});
        ViewNode* panel = Add(root, "Panel", {0, 420}, {560, 220});
        Image(panel, frame, ImageType::Sliced);
        ViewNode* title = Add(panel, "Title", {0, 40}, {520, 90});
        Text(title, "VELMORA", 64, TextAnchor::MiddleCenter, {1, 0.85f, 0.2f, 1});
        auto* outline = title->AddComponent<engine::Outline>();
        outline->effectColor = {0, 0, 0, 1};
        outline->effectDistance = {3, -3};
        ViewNode* stars = Add(panel, "Stars", {0, -50}, {520, 70});
        Text(stars, "WIN <color=#ffffffff>500</color> <color=#ff8800>★★★★★</color>", 50,
             TextAnchor::MiddleCenter, {0.1f, 0.1f, 0.1f, 1});

        // A bar filled to 60%, over a translucent plain fill.
        auto gradient = MakeSprite(64, 8, [](int x, int) {
            return std::array<uint8_t, 4>{uint8_t(40 + x * 3), uint8_t(220 - x * 2), 60, 255};
        });
        Image(Add(root, "BarBack", {0, 230}, {500, 40}), nullptr, ImageType::Simple,
              {1, 1, 1, 0.35f});
        Image(Add(root, "Bar", {0, 230}, {500, 40}), gradient, ImageType::Filled)->fillAmount =
            0.6f;

        // Rotated and scaled: an arrow pointing right, turned 30 degrees counter-clockwise.
        auto arrow = MakeSprite(32, 16, [](int x, int y) {
            bool in = std::abs(y - 8) * 2 <= 32 - x;
            return in ? std::array<uint8_t, 4>{60, 200, 255, 255}
                      : std::array<uint8_t, 4>{0, 0, 0, 0};
        });
        ViewNode* turned = Add(root, "Arrow", {-170, 40}, {160, 80});
        Image(turned, arrow);
        turned->rotationZ = 30;
        ViewNode* popped = Add(root, "Pop", {170, 40}, {200, 80});
        Text(popped, "x2", 50, TextAnchor::MiddleCenter, {1, 1, 1, 1});
        popped->localScale = {1.5f, 1.5f, 1};
        popped->rotationZ = -15;

        // A window onto a larger disc: only the part inside the clip shows.
        auto disc = MakeSprite(64, 64, [](int x, int y) {
            float dx = x - 31.5f, dy = y - 31.5f;
            bool in = dx * dx + dy * dy <= 32 * 32;
            return in ? std::array<uint8_t, 4>{255, 120, 200, 255}
                      : std::array<uint8_t, 4>{0, 0, 0, 0};
        });
        ViewNode* window = Add(root, "Window", {0, -170}, {400, 140});
        window->AddComponent<engine::RectClip>();
        Image(window, nullptr, ImageType::Simple, {0, 0, 0, 0.5f});
        Image(Add(window, "Disc", {120, 40}, {300, 300}), disc);

        // Best fit in a narrow box, right aligned text, two lines with a smaller second size.
        ViewNode* fit = Add(root, "Fit", {-150, -340}, {260, 60});
        auto* tv = Text(fit, "BEST FIT SHRINKS ME", 60, TextAnchor::MiddleCenter, {1, 1, 1, 1});
        tv->bestFit = true, tv->minSize = 10, tv->maxSize = 60;
        Image(Add(root, "FitBox", {-150, -340}, {260, 60}), nullptr, ImageType::Simple,
              {1, 1, 1, 0.15f});
        ViewNode* credits = Add(root, "Credits", {150, -340}, {260, 120});
        Text(credits, "CREDITS\n<size=26>1,250</size>", 40, TextAnchor::MiddleRight,
             {0.6f, 1, 0.6f, 1});
        ViewNode* wrap = Add(root, "Wrap", {0, -470}, {560, 110});
        Text(wrap, "Long lines wrap at the width of their box when best fit is off.", 34,
             TextAnchor::UpperLeft, {1, 1, 1, 0.9f});
    }

    engine::Screen saved_;
    fs::path root_;
    bool gameFonts_ = false;
};

struct Diff {
    int bad = 0;
    engine::Vec2 first{-1, -1};
    sdl::Image picture;
};

Diff Compare(const sdl::Image& a, const sdl::Image& b, int tolerance) {
    Diff d;
    d.picture = a;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            int worst = 0;
            for (int c = 0; c < 4; ++c)
                worst = std::max(worst, std::abs(a.At(x, y)[c] - b.At(x, y)[c]));
            uint8_t* p = &d.picture.rgba[(size_t(y) * a.width + x) * 4];
            uint8_t grey = uint8_t((p[0] + p[1] + p[2]) / 12);
            bool off = worst > tolerance;
            if (off && d.bad++ == 0) d.first = {float(x), float(y)};
            p[0] = off ? 255 : grey, p[1] = off ? 0 : grey, p[2] = off ? 0 : grey, p[3] = 255;
        }
    return d;
}

TEST_F(RenderTest, SceneMatchesReferencePicture) {
    SdlPlatform platform(true);
    ASSERT_TRUE(platform.Init());
    engine::FrameLoop loop;
    BuildScene(loop);
    loop.Step(platform.FrameDelta());
    platform.Render(loop);
    sdl::Image actual = platform.Capture();
    ASSERT_EQ(actual.width, 360);
    ASSERT_EQ(actual.height, 640);

    std::string name = gameFonts_ ? "scene.png" : "scene-dejavu.png";
    fs::path reference = fs::path(VELMORA_SDL_REFERENCE_DIR) / name;
    const char* update = std::getenv("VELMORA_UPDATE_REFERENCE");
    if (update && std::string(update) == "1") {
        ASSERT_TRUE(SavePng(actual, reference.string()));
        GTEST_SKIP() << "rewrote " << reference;
    }
    sdl::Image expected = LoadPng(reference.string());
    ASSERT_FALSE(expected.Empty())
        << reference << " is missing; VELMORA_UPDATE_REFERENCE=1 makes it";
    ASSERT_EQ(expected.width, actual.width);
    ASSERT_EQ(expected.height, actual.height);

    // Tolerance for rounding in the blending and the font rasteriser of another build.
    Diff diff = Compare(actual, expected, 24);
    int allowed = actual.width * actual.height / 1000;
    if (diff.bad > allowed) {
        fs::path out = fs::path(VELMORA_SDL_OUTPUT_DIR);
        SavePng(actual, (out / ("actual-" + name)).string());
        SavePng(diff.picture, (out / ("diff-" + name)).string());
    }
    EXPECT_LE(diff.bad, allowed) << "first at " << diff.first.x << "," << diff.first.y
                                 << "; see actual-" << name << " and diff-" << name << " in "
                                 << VELMORA_SDL_OUTPUT_DIR;
}

// A nine-slice is kept in pieces where its middle column's rows are each one colour (the sides
// as textures, the middle a colour a row) or its centre is one colour (the bands around it, the
// centre filled). Against the same frame with one centre pixel changed (drawn whole), every pixel
// away from that one must be the same byte, at sizes that round differently, over a pattern
// (translucent corners and rows), tinted, and small enough for the corners to shrink.
TEST_F(RenderTest, ANineSliceKeptInPiecesDrawsTheBytesOfTheWholeImage) {
    enum Kind { FlatCentre, RowsAlike };
    auto frame = [](Kind kind, bool changed) {
        return MakeSprite(
            24, 24,
            [kind, changed](int x, int y) {
                bool edge = x < 6 || y < 6 || x >= 18 || y >= 18;
                bool corner = (x < 2 || x >= 22) && (y < 2 || y >= 22);
                bool middle = x >= 6 && x < 18;
                if (changed && x == 12 && y == 12) return std::array<uint8_t, 4>{10, 200, 30, 255};
                if (kind == RowsAlike && middle)  // a gradient down, translucent at the edges
                    return std::array<uint8_t, 4>{uint8_t(20 + y * 9), uint8_t(250 - y * 7), 90,
                                                  uint8_t(y < 2 || y >= 22 ? 70 + y : 255)};
                if (!edge) return std::array<uint8_t, 4>{240, 230, 200, 255};
                return std::array<uint8_t, 4>{uint8_t(40 + x * 9), uint8_t(30 + y * 8),
                                              uint8_t(x * y % 200), uint8_t(corner ? 90 : 255)};
            },
            {6, 6, 6, 6});
    };
    auto checker = Checker();
    struct Case {
        engine::Vec2 at, size;
        Color color;
    } cases[] = {
        {{-150, 380}, {300, 200}, Color::White()},
        {{150, 380}, {301, 133}, Color::White()},
        {{-150, 0}, {257, 311}, Color{0.8f, 0.6f, 1, 1}},
        {{150, -20}, {41, 37}, Color::White()},
        {{0, -380}, {9, 8}, Color::White()},  // borders wider than the image: drawn whole
    };
    auto draw = [&](Kind kind, bool changed) {
        SdlPlatform platform(true);
        EXPECT_TRUE(platform.Init());
        engine::FrameLoop loop;
        ViewNode* root = loop.AddRoot(ViewNode::Make("_canvas"));
        Image(Add(root, "Background", {0, 0}, {640, 1138}), checker, ImageType::Tiled);
        engine::SpritePtr sprite = frame(kind, changed);
        for (const Case& c : cases)
            Image(Add(root, "Frame", c.at, c.size), sprite, ImageType::Sliced, c.color);
        for (int i = 0; i < 2; ++i) {  // the second frame bakes the steady tint
            loop.Step(platform.FrameDelta());
            platform.Render(loop);
        }
        return platform.Capture();
    };
    // Where the changed pixel shows: about the middle of each frame, out to two source pixels'
    // stretch from it.
    const float k = 360.f / 640;
    auto nearChange = [&](int x, int y) {
        for (const Case& c : cases) {
            float cx = 180 + c.at.x * k, cy = 320 - c.at.y * k;
            float reachX = 2 + c.size.x * k / 6, reachY = 2 + c.size.y * k / 6;
            if (std::fabs(x + 0.5f - cx) < reachX && std::fabs(y + 0.5f - cy) < reachY) return true;
        }
        return false;
    };
    for (Kind kind : {FlatCentre, RowsAlike}) {
        SCOPED_TRACE(kind == FlatCentre ? "one-colour centre" : "rows of one colour");
        sdl::Image pieces = draw(kind, false), whole = draw(kind, true);
        ExpectSameAway(pieces, whole, nearChange);
        // The change did show where it was left out.
        EXPECT_NE(std::memcmp(pieces.At(95, 106), whole.At(95, 106), 3), 0);
    }
}

// A picture drawn 1:1 keeps only the part of its drawn size that is not fully transparent, placed
// where that part of the whole would go. Against the same picture with a barely visible pixel in
// two opposite corners (so nothing is left to crop), every pixel away from those corners must be
// the same byte: at sizes and places that round differently, over a pattern, faded, and tinted.
TEST_F(RenderTest, APictureCroppedToItsInkDrawsTheBytesOfTheWholeOne) {
    auto picture = [](bool corner) {
        return MakeSprite(40, 30, [corner](int x, int y) {
            if (corner && ((x == 0 && y == 0) || (x == 39 && y == 29)))
                return std::array<uint8_t, 4>{255, 255, 255, 1};
            bool inked = x >= 9 && x < 31 && y >= 5 && y < 24;
            bool edge = x == 9 || x == 30 || y == 5 || y == 23;
            if (!inked) return std::array<uint8_t, 4>{uint8_t(x * 6), 90, uint8_t(y * 8), 0};
            return std::array<uint8_t, 4>{uint8_t(40 + x * 5), uint8_t(250 - y * 7),
                                          uint8_t(x * y % 200), uint8_t(edge ? 60 + x : 255)};
        });
    };
    auto checker = Checker();
    struct Case {
        engine::Vec2 at, size;
        Color color;
    } cases[] = {
        {{-150, 380}, {300, 200}, Color::White()},        {{151, 379}, {301, 133}, Color::White()},
        {{-149, 0}, {257, 311}, Color{0.8f, 0.6f, 1, 1}},  // baked in the second frame
        {{150, -21}, {123, 97}, Color{1, 1, 1, 0.5f}},    {{-3, -380}, {41, 37}, Color::White()},
    };
    auto draw = [&](bool corner, size_t& bytes) {
        SdlPlatform platform(true);
        EXPECT_TRUE(platform.Init());
        engine::FrameLoop loop;
        ViewNode* root = loop.AddRoot(ViewNode::Make("_canvas"));
        Image(Add(root, "Background", {0, 0}, {640, 1138}), checker, ImageType::Tiled);
        engine::SpritePtr sprite = picture(corner);
        for (const Case& c : cases)
            Image(Add(root, "Picture", c.at, c.size), sprite, ImageType::Simple, c.color);
        for (int i = 0; i < 2; ++i) {
            loop.Step(platform.FrameDelta());
            platform.Render(loop);
        }
        bytes = platform.TextureBytes();
        return platform.Capture();
    };
    // The corner pixels' stretch, out to two source pixels from each picture's corners.
    const float k = 360.f / 640;
    auto nearCorner = [&](int x, int y) {
        for (const Case& c : cases) {
            float left = 180 + (c.at.x - c.size.x / 2) * k, top = 320 - (c.at.y + c.size.y / 2) * k;
            float right = left + c.size.x * k, bottom = top + c.size.y * k;
            float reachX = 2 * c.size.x * k / 40 + 2, reachY = 2 * c.size.y * k / 30 + 2;
            float px = x + 0.5f, py = y + 0.5f;
            if ((std::fabs(px - left) < reachX && std::fabs(py - top) < reachY) ||
                (std::fabs(px - right) < reachX && std::fabs(py - bottom) < reachY))
                return true;
        }
        return false;
    };
    size_t croppedBytes = 0, wholeBytes = 0;
    sdl::Image cropped = draw(false, croppedBytes), whole = draw(true, wholeBytes);
    ExpectSameAway(cropped, whole, nearCorner);
    // The crop did happen: the inked part is about 22 x 19 of the 40 x 30.
    EXPECT_LT(croppedBytes * 10, wholeBytes * 7);
}

// The largest block SDL is asked for while it is watched: a picture decoded whole asks for
// its full size at once.
struct LargestBlock {
    static inline size_t largest = 0;
    static inline SDL_malloc_func malloc = nullptr;
    static inline SDL_calloc_func calloc = nullptr;
    static inline SDL_realloc_func realloc = nullptr;
    static inline SDL_free_func free = nullptr;
    LargestBlock() {
        largest = 0;
        SDL_GetMemoryFunctions(&malloc, &calloc, &realloc, &free);
        SDL_SetMemoryFunctions(
            [](size_t n) { return largest = std::max(largest, n), malloc(n); },
            [](size_t n, size_t size) {
                return largest = std::max(largest, n * size), calloc(n, size);
            },
            [](void* p, size_t n) { return largest = std::max(largest, n), realloc(p, n); }, free);
    }
    ~LargestBlock() { SDL_SetMemoryFunctions(malloc, calloc, realloc, free); }
};

// A PNG drawn once at another size is decoded row by row straight into its copy at the drawn
// size, never whole: an opaque one that hides the screen, and a translucent one drawn over
// others. It draws the bytes of the same pixels decoded whole, and makes the same textures. One
// whose pieces are worth it (a one-colour centre, a middle column of one colour a row) is found so
// on the way and decoded whole, to be kept in pieces as before; so is one drawn twice in a frame.
TEST_F(RenderTest, APictureDecodedRowByRowDrawsTheBytesOfTheWholeDecode) {
    enum Kind { Busy, FlatCentre, RowsAlike, Plain, Translucent, Twice };
    const int pw = 720, ph = 1300;  // larger than the screen: shrunk, rows skipped
    auto pixel = [](Kind kind, int x, int y) {
        bool middle = x >= 60 && x < pw - 60, centre = middle && y >= 200 && y < ph - 100;
        if (kind == FlatCentre && centre) return std::array<uint8_t, 4>{30, 140, 90, 255};
        if (kind == RowsAlike && middle)
            return std::array<uint8_t, 4>{uint8_t(y * 7), uint8_t(255 - y), uint8_t(y / 6), 255};
        bool alpha = kind == Translucent || kind == Twice;
        return std::array<uint8_t, 4>{uint8_t(x * 13 + y * 7), uint8_t(x * y % 251),
                                      uint8_t((x + 3 * y) % 256),
                                      uint8_t(alpha ? (x * 3 + y) % 256 : 255)};
    };
    auto write = [&](Kind kind, const std::string& path) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, f);
        const int channels = kind == Translucent || kind == Twice ? 4 : 3;
        png_set_IHDR(png, info, pw, ph, 8, channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row(size_t(pw) * channels);
        for (int y = 0; y < ph; ++y) {
            for (int x = 0; x < pw; ++x)
                std::copy_n(pixel(kind, x, y).begin(), channels, &row[size_t(x) * channels]);
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
    };
    auto sprite = [&](Kind kind, bool fromFile) {
        std::array<float, 4> border =
            kind >= Plain ? std::array<float, 4>{} : std::array<float, 4>{60, 100, 60, 200};
        engine::SpritePtr made = MakeSprite(
            pw, ph, [&](int x, int y) { return pixel(kind, x, y); }, border);
        if (!fromFile) return made;
        auto s = std::make_shared<engine::Sprite>(*made);
        s->file = (root_ / ("picture" + std::to_string(kind) + ".png")).string();
        s->rgba = nullptr;
        write(kind, s->file);
        return engine::SpritePtr(s);
    };
    struct Drawn {
        sdl::Image frame, native;
        size_t largest = 0, textureBytes = 0;
    };
    auto draw = [&](const engine::SpritePtr& picture, Kind kind, engine::Vec2 screen) {
        engine::Screen::Current().width = int(screen.x),
        engine::Screen::Current().height = int(screen.y);
        engine::Screen::Current().safeW = screen.x, engine::Screen::Current().safeH = screen.y;
        SdlPlatform platform(true);
        EXPECT_TRUE(platform.Init());
        engine::FrameLoop loop;
        ViewNode* root = loop.AddRoot(ViewNode::Make("_canvas"));
        if (kind < Plain) {
            Image(Add(root, "Cover", {0, 0}, {640, 1138}), picture, ImageType::Sliced);
        } else if (kind == Plain) {
            Image(Add(root, "Cover", {0, 0}, {640, 1138}), picture);
        } else {
            Image(Add(root, "Background", {0, 0}, {640, 1138}), Checker(), ImageType::Tiled);
            Image(Add(root, "Picture", {-40, 100}, {300, 400}), picture);
            if (kind == Twice) Image(Add(root, "Again", {100, -300}, {200, 150}), picture);
        }
        Image(Add(root, "Mark", {100, 200}, {50, 50}), nullptr, ImageType::Simple,
              {1, 0.5f, 0, 0.6f});
        Drawn d;
        {
            LargestBlock watch;
            loop.Step(platform.FrameDelta());
            platform.Render(loop);
            d.largest = LargestBlock::largest;
        }
        d.frame = platform.Capture();
        d.textureBytes = platform.TextureBytes();
        if (kind == Translucent) {  // and then at its own size: what the rows found holds
            const float units = engine::Screen::Current().FitFactor();
            loop.FindPath("_canvas/Picture")->size = {pw * units, ph * units};
            loop.Step(platform.FrameDelta());
            platform.Render(loop);
            d.native = platform.Capture();
        }
        return d;
    };
    const size_t decoded = size_t(pw) * ph * 4;
    for (engine::Vec2 screen : {engine::Vec2{360, 640}, engine::Vec2{411, 733}})
        for (Kind kind : {Busy, FlatCentre, RowsAlike, Plain, Translucent, Twice}) {
            const char* names[] = {"busy",  "flat centre", "rows alike",
                                   "plain", "translucent", "twice"};
            SCOPED_TRACE(testing::Message()
                         << int(screen.x) << "x" << int(screen.y) << " " << names[kind]);
            Drawn rows = draw(sprite(kind, true), kind, screen);
            Drawn whole = draw(sprite(kind, false), kind, screen);
            ASSERT_EQ(rows.frame.rgba.size(), whole.frame.rgba.size());
            EXPECT_TRUE(rows.frame.rgba == whole.frame.rgba);
            EXPECT_TRUE(rows.native.rgba == whole.native.rgba);
            EXPECT_EQ(rows.textureBytes, whole.textureBytes);
            bool pieces = kind == FlatCentre || kind == RowsAlike;
            if (pieces) {
                EXPECT_LT(rows.textureBytes * 2, screen.x * screen.y * 4) << "kept in pieces";
            }
            if (pieces || kind == Twice) {
                EXPECT_GE(rows.largest, decoded) << "decoded whole";
            } else {
                EXPECT_LT(rows.largest, decoded) << "never decoded whole";
            }
        }
}

TEST_F(RenderTest, SteadyFramesMakeNoTexturesAndUnusedOnesGo) {
    SdlPlatform platform(true);
    ASSERT_TRUE(platform.Init());
    engine::FrameLoop loop;
    BuildScene(loop);
    loop.Step(platform.FrameDelta());
    platform.Render(loop);
    size_t made = platform.TexturesMade();
    size_t kept = platform.TexturesCached();
    for (int i = 0; i < 5; ++i) {
        loop.Step(platform.FrameDelta());
        platform.Render(loop);
    }
    EXPECT_EQ(platform.TexturesMade(), made);

    loop.FindPath("_canvas/Panel")->SetActive(false);
    for (int i = 0; i < 5 * 60; ++i)
        loop.Step(platform.FrameDelta());
    platform.Render(loop);
    EXPECT_LT(platform.TexturesCached(), kept);
    EXPECT_EQ(platform.TexturesMade(), made);
}

// A frame drawn only where it changed leaves the same bytes as the frame drawn whole, whatever
// changed: moves inside a clip, a fill, text, SDL's turned and scaled copies (drawn whole when the
// change reaches them), a cover that goes and comes back. What did not change is not drawn.
TEST_F(RenderTest, FramesDrawnInPartEqualFramesDrawnWhole) {
    SdlPlatform platform(true);
    ASSERT_TRUE(platform.Init());
    engine::FrameLoop loop;
    BuildScene(loop);
    // A spark that crosses the turned arrow, drawn above it.
    ViewNode* spark = Add(loop.FindPath("_canvas"), "Spark", {-260, 40}, {30, 30});
    Image(spark, nullptr, ImageType::Simple, {1, 1, 0.5f, 0.7f});
    auto node = [&](const char* path) { return loop.FindPath(std::string("_canvas/") + path); };
    auto image = [&](const char* path) { return node(path)->GetComponent<ImageView>(); };
    struct Case {
        const char* what;
        std::function<void()> change;
        double most;  // of the screen drawn again
    } cases[] = {
        {"nothing", [] {}, 0},
        {"the disc moves inside its clip", [&] { node("Window/Disc")->localPosition.x -= 40; },
         0.2},
        {"the bar fills further", [&] { image("Bar")->fillAmount = 0.85f; }, 0.1},
        {"a text changes",
         [&] {
             node("Credits")->GetComponent<TextView>()->text = "CREDITS\n<size=26>1,300</size>";
         },
         0.1},
        {"the spark crosses the arrow", [&] { spark->localPosition.x += 60; }, 0.2},
        {"the spark again", [&] { spark->localPosition.x += 60; }, 0.2},
        {"the spark on the scaled text", [&] { spark->localPosition.x = 110; }, 0.3},
        {"the spark further on it", [&] { spark->localPosition.x = 150; }, 0.3},
        {"the arrow turns", [&] { node("Arrow")->rotationZ = 42; }, 0.2},
        {"the scaled text grows",
         [&] {
             node("Pop")->localScale = {1.7f, 1.7f, 1};
         },
         0.2},
        {"a translucent fill darkens",
         [&] {
             image("FitBox")->color = {0, 0, 0, 0.4f};
         },
         0.1},
        {"the panel is tinted",
         [&] {
             image("Panel")->color = {1, 0.6f, 0.6f, 1};
         },
         0.2},
        {"the tint holds (baked)", [] {}, 0.2},
        {"the panel goes", [&] { node("Panel")->SetActive(false); }, 0.2},
        {"the panel comes back", [&] { node("Panel")->SetActive(true); }, 0.2},
        {"the background is tinted (no cover)",
         [&] {
             image("Background")->color = {0.8f, 0.8f, 1, 1};
         },
         1},
        {"the background as it was", [&] { image("Background")->color = Color::White(); }, 1},
        {"the arrow and the disc at once",
         [&] {
             node("Arrow")->rotationZ = 10;
             node("Window/Disc")->localPosition.y += 50;
         },
         0.4},
    };
    SideBySide sides;
    loop.Step(1 / 60.f);
    ASSERT_EQ(sides.Draw(loop), "") << "the first frame";
    for (const Case& c : cases) {
        c.change();
        loop.Step(1 / 60.f);
        EXPECT_EQ(sides.Draw(loop), "") << c.what;
        EXPECT_LE(sides.Redrawn(), c.most) << c.what;
    }
}

}  // namespace
}  // namespace velmora::sdl
