// A shipped PNG decoded by us must give the pixels SDL_image gives, for every kind of PNG, and a
// damaged or oversized file must fail cleanly.
#include "platform/sdl/PngFile.h"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace velmora::sdl {
namespace {

namespace fs = std::filesystem;

struct Kind {
    const char* name;
    int colour, depth;
    bool interlaced, transparentColour, opaque;
};

// A w x h image of the kind, with values that vary in every channel.
void Write(const std::string& path, const Kind& k, int w, int h) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, k.depth, k.colour,
                 k.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    if (k.colour == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < 16; ++i)
            palette.push_back({png_byte(i * 16), png_byte(255 - i * 9), png_byte(i * 5)});
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    }
    png_byte alphas[16];
    png_color_16 key{};
    if (k.transparentColour) {
        if (k.colour == PNG_COLOR_TYPE_PALETTE) {
            for (int i = 0; i < 16; ++i)
                alphas[i] = png_byte(i * 17);
            png_set_tRNS(png, info, alphas, 16, nullptr);
        } else {
            key.red = key.green = key.blue = key.gray = 0;
            png_set_tRNS(png, info, nullptr, 0, &key);
        }
    }
    png_write_info(png, info);
    if (k.depth == 16) png_set_swap(png);  // rows below are written little-endian
    int channels = k.colour == PNG_COLOR_TYPE_RGB          ? 3
                   : k.colour == PNG_COLOR_TYPE_RGBA       ? 4
                   : k.colour == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                           : 1;
    int bytes = k.depth == 16 ? 2 : 1;
    std::vector<png_byte> row(size_t(w) * channels * bytes);
    int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < channels; ++c) {
                    int v = k.colour == PNG_COLOR_TYPE_PALETTE ? (x + y) % 16
                                                               : (x * 37 + y * 11 + c * 71) % 256;
                    png_byte* p = &row[(size_t(x) * channels + c) * bytes];
                    p[0] = png_byte(v);
                    if (bytes == 2) p[0] = png_byte(v * 3), p[1] = png_byte(v);
                }
            png_write_row(png, row.data());
        }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

const Kind kKinds[] = {
    {"rgb", PNG_COLOR_TYPE_RGB, 8, false, false, true},
    {"rgba", PNG_COLOR_TYPE_RGBA, 8, false, false, false},
    {"grey", PNG_COLOR_TYPE_GRAY, 8, false, false, true},
    {"grey_alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false, false},
    {"palette", PNG_COLOR_TYPE_PALETTE, 4, false, false, true},
    {"palette_alpha", PNG_COLOR_TYPE_PALETTE, 8, false, true, false},
    {"rgb_key", PNG_COLOR_TYPE_RGB, 8, false, true, false},
    {"rgba16", PNG_COLOR_TYPE_RGBA, 16, false, false, false},
    {"rgb_interlaced", PNG_COLOR_TYPE_RGB, 8, true, false, true},
};

class PngFileTest : public ::testing::Test {
  protected:
    fs::path dir =
        fs::temp_directory_path() /
        ("velmora-png-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(PngFileTest, EveryKindGivesSdlImagesPixelsInTheTextureFormat) {
    // Widths below, at and past the lengths our row conversion takes in one step.
    const int sizes[][2] = {{1, 1}, {5, 3}, {23, 17}};
    for (const Kind& k : kKinds)
        for (const auto& [w, h] : sizes) {
            std::string name =
                std::string(k.name) + " " + std::to_string(w) + "x" + std::to_string(h);
            std::string path = (dir / (name + ".png")).string();
            Write(path, k, w, h);
            PngPixels ours = LoadPngFile(path);
            ASSERT_NE(ours.surface, nullptr) << name << ": " << SDL_GetError();
            EXPECT_EQ(ours.opaque, k.opaque) << name;
            SDL_Surface* raw = IMG_Load(path.c_str());
            ASSERT_NE(raw, nullptr) << name;
            SDL_Surface* theirs = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
            ASSERT_EQ(ours.surface->format->format, Uint32(SDL_PIXELFORMAT_ARGB8888));
            ASSERT_EQ(ours.surface->w, w);
            ASSERT_EQ(ours.surface->h, h);
            int differing = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    auto at = [&](SDL_Surface* s) {
                        return static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x];
                    };
                    differing += at(ours.surface) != at(theirs);
                }
            EXPECT_EQ(differing, 0) << name;
            SDL_FreeSurface(theirs), SDL_FreeSurface(raw), SDL_FreeSurface(ours.surface);
        }
}

TEST_F(PngFileTest, DamagedMissingOrOversizedFilesFailWithAMessage) {
    std::string good = (dir / "good.png").string();
    Write(good, {"rgb", PNG_COLOR_TYPE_RGB, 8, false, false, true}, 64, 40);
    std::ifstream in(good, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    auto write = [&](const char* name, const std::string& content) {
        std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    };
    std::string flipped = bytes;
    flipped[bytes.size() / 2] ^= 0x5a;
    struct Case {
        const char* name;
        std::string path;
        int maxSide;
    } cases[] = {
        {"missing", (dir / "none.png").string(), 8192},
        {"not a PNG", write("text.png", "hello, not a picture"), 8192},
        {"empty", write("empty.png", ""), 8192},
        {"cut in half", write("half.png", bytes.substr(0, bytes.size() / 2)), 8192},
        {"a flipped byte", write("flipped.png", flipped), 8192},
        {"wider than allowed", good, 32},
    };
    for (const Case& c : cases) {
        SDL_ClearError();
        PngPixels p = LoadPngFile(c.path, c.maxSide);
        EXPECT_EQ(p.surface, nullptr) << c.name;
        EXPECT_STRNE(SDL_GetError(), "") << c.name;
        if (p.surface) SDL_FreeSurface(p.surface);
    }
    PngPixels ok = LoadPngFile(good, 64);
    EXPECT_NE(ok.surface, nullptr);
    SDL_FreeSurface(ok.surface);
}

// Row by row, a file gives the rows of its whole decode; an interlaced one (its rows come in
// passes) is refused at once, and a damaged one stops with a message at the damage.
TEST_F(PngFileTest, RowsOneAtATimeAreTheWholeDecodesRows) {
    for (const Kind& k : kKinds) {
        if (k.interlaced) continue;
        std::string path = (dir / (std::string(k.name) + ".png")).string();
        Write(path, k, 23, 17);
        PngPixels whole = LoadPngFile(path);
        ASSERT_NE(whole.surface, nullptr) << k.name;
        PngRows rows(path);
        ASSERT_TRUE(rows.Ok()) << k.name << ": " << SDL_GetError();
        EXPECT_EQ(rows.Width(), 23);
        EXPECT_EQ(rows.Height(), 17);
        EXPECT_EQ(rows.Opaque(), k.opaque) << k.name;
        std::vector<uint8_t> row(23 * 4);
        for (int y = 0; y < 17; ++y) {
            ASSERT_TRUE(rows.Next(row.data())) << k.name << " row " << y;
            EXPECT_EQ(
                std::memcmp(row.data(),
                            static_cast<uint8_t*>(whole.surface->pixels) + y * whole.surface->pitch,
                            row.size()),
                0)
                << k.name << " row " << y;
        }
        EXPECT_FALSE(rows.Next(row.data())) << k.name << ": a row past the last";
        SDL_FreeSurface(whole.surface);
    }

    std::string interlaced = (dir / "interlaced.png").string();
    Write(interlaced, kKinds[8], 23, 17);
    SDL_ClearError();
    EXPECT_FALSE(PngRows(interlaced).Ok());
    EXPECT_STRNE(SDL_GetError(), "");

    std::string good = (dir / "good.png").string();
    Write(good, {"rgb", PNG_COLOR_TYPE_RGB, 8, false, false, true}, 64, 40);
    std::ifstream in(good, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::string flipped = bytes;
    flipped[bytes.size() / 2] ^= 0x5a;
    std::string tail = bytes;
    tail[bytes.size() - 2] ^= 0x5a;  // the end chunk's checksum
    for (const auto& [name, content] :
         {std::pair{"cut in half", bytes.substr(0, bytes.size() / 2)},
          std::pair{"a flipped byte", flipped}, std::pair{"a damaged end", tail}}) {
        std::string path = (dir / "damaged.png").string();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
        PngRows rows(path);
        ASSERT_TRUE(rows.Ok()) << name;
        std::vector<uint8_t> row(64 * 4);
        int read = 0;
        SDL_ClearError();
        while (read < 40 && rows.Next(row.data()))
            ++read;
        EXPECT_LT(read, 40) << name;
        EXPECT_FALSE(rows.Ok()) << name;
        EXPECT_FALSE(rows.Next(row.data())) << name;
        EXPECT_STRNE(SDL_GetError(), "") << name;
    }
    EXPECT_FALSE(PngRows((dir / "none.png").string()).Ok());
    EXPECT_FALSE(PngRows(good, 32).Ok());
}

}  // namespace
}  // namespace velmora::sdl
