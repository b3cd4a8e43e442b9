#include <fstream>
#include <iterator>

#include "WebFixture.h"

namespace {

using testing_web::Gradient;
using Bytes = std::vector<uint8_t>;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Bytes Of(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

class ImageCodecTest : public testing_web::WebFixture {};

TEST_F(ImageCodecTest, PngKeepsEveryPixelAndJpegKeepsTheSize) {
    velmora::Texture t = Gradient(37, 21);
    auto png = codec.Decode(codec.EncodePng(t));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 37);
    EXPECT_EQ(png->height, 21);
    EXPECT_EQ(*png->rgba, *t.rgba);

    auto jpg = codec.Decode(codec.EncodeJpeg(t, 75));
    ASSERT_TRUE(jpg);
    EXPECT_EQ(jpg->width, 37);
    EXPECT_EQ(jpg->height, 21);
    // Lossy, but the far corner is still about as red and green as it was.
    const uint8_t* corner = jpg->rgba->data() + (size_t(20) * 37 + 36) * 4;
    EXPECT_NEAR(corner[0], 255, 40);
    EXPECT_NEAR(corner[1], 255, 40);
}

TEST_F(ImageCodecTest, RefusesWhatItCannotShowBeforeDecoding) {
    std::string png = Png(8, 8), jpg = Jpeg(8, 8);
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"PNG claiming 60000 x 60000", testing_web::PngClaiming(png, 60000, 60000)},
        {"PNG claiming 4097 x 10", testing_web::PngClaiming(png, 4097, 10)},
        {"PNG claiming 0 x 8", testing_web::PngClaiming(png, 0, 8)},
        {"JPEG claiming 60000 x 60000", testing_web::JpegClaiming(jpg, 60000, 60000)},
        {"PNG cut in half", png.substr(0, png.size() / 2)},
        {"PNG without its end chunk", png.substr(0, png.size() - 12)},
        // Made by the fuzzer: a chunk longer than what is left once hung the decoder for ever.
        {"PNG chunk running past the end",
         ReadFile(VELMORA_SOURCE_DIR "/fuzz/corpus/image/chunk-past-end.png")},
        {"PNG cut inside its header", png.substr(0, 20)},
        {"JPEG cut before its frame", jpg.substr(0, 4)},
        // Made by the fuzzer: bytes that start as a JPEG and once reached the SVG parser.
        {"JPEG start with an svg inside",
         ReadFile(VELMORA_SOURCE_DIR "/fuzz/corpus/image/jpeg-with-svg-inside.jpg")},
        {"GIF", "GIF89a\x01\x00\x01\x00\x00\x00\x00;"},
        {"text", "http://example|link"},
        {"nothing", ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(codec.Decode(Of(c.bytes)));
    }
    // The limit is the caller's to lower, and exactly the limit passes.
    EXPECT_FALSE(codec.Decode(Of(Png(64, 8)), 63));
    EXPECT_TRUE(codec.Decode(Of(Png(64, 8)), 64));
}

}  // namespace
