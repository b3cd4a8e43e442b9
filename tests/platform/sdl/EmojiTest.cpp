// Emoji in text: drawn in colour from the colour-emoji font where it is installed, as a plain
// star where it is not, and never as the font's empty box; presentation marks are never drawn.
#include <gtest/gtest.h>

#include "platform/engine/Resources.h"
#include "platform/sdl/Emoji.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/TextRaster.h"

namespace velmora::sdl {
namespace {

class EmojiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(platform_.Init());
        engine::Resources::SetRoot(std::string(VELMORA_SOURCE_DIR) + "/resources");
    }
    Image Draw(const std::string& text, const std::string& emojiFile) {
        TextStyle st;
        st.fontFile = std::string(VELMORA_SOURCE_DIR) + "/resources/Fonts/Asap-Bold.ttf";
        st.fallbackFile = std::string(VELMORA_SOURCE_DIR) + "/resources/Fonts/Fallback-Bold.ttf";
        st.emojiFile = emojiFile;
        st.text = text;
        st.fontSize = 30;
        st.maxSize = 30;
        st.color = engine::Color::White();
        st.richText = false;
        return RasterText(fonts_, st, 600, 60, 1).image;
    }
    // Pixels drawn in a colour other than the text's white-to-grey.
    static int Coloured(const Image& im) {
        int n = 0;
        for (int y = 0; y < im.height; ++y)
            for (int x = 0; x < im.width; ++x) {
                const uint8_t* p = im.At(x, y);
                n += p[3] > 128 && (std::abs(p[0] - p[1]) > 40 || std::abs(p[1] - p[2]) > 40);
            }
        return n;
    }
    SdlPlatform platform_{true};
    FontCache fonts_;
};

TEST_F(EmojiTest, ColourFontWhereInstalledElseAStarAndMarksAreNeverDrawn) {
    const std::string none = "/nonexistent/emoji.ttf";
    // Without a colour font: an emoji no font has is the star, not the empty box.
    EXPECT_EQ(Draw("A💎B", none).rgba, Draw("A✦B", none).rgba);
    EXPECT_NE(Draw("A💎B", none).rgba, Draw("AB", none).rgba);
    EXPECT_EQ(Draw("🎉🍀🎄", none).rgba, Draw("✦✦✦", none).rgba);
    // U+FE0E asks for the text form: the diamond of the text font, the selector not drawn.
    EXPECT_EQ(Draw("\u2666\uFE0EVELMORA", none).rgba, Draw("\u2666VELMORA", none).rgba);
    EXPECT_EQ(Coloured(Draw("A💎B", none)), 0);

    if (SystemEmojiFont().empty()) GTEST_SKIP() << "fonts-noto-color-emoji is not installed";
    const std::string emoji = SystemEmojiFont();
    Image gem = Draw("A💎B", emoji);
    EXPECT_GT(Coloured(gem), 50);
    EXPECT_NE(gem.rgba, Draw("A✦B", emoji).rgba);
    // Scaled to the text: no taller than the line the letters need, with room to spare.
    EXPECT_LE(gem.height, Draw("Ag", emoji).height + 2);
    // Text presentation keeps the diamond monochrome even where the colour font has one.
    EXPECT_EQ(Coloured(Draw("\u2666\uFE0E", emoji)), 0);
    EXPECT_EQ(Draw("\u2666\uFE0EVELMORA", emoji).rgba, Draw("\u2666\uFE0EVELMORA", none).rgba);
}

}  // namespace
}  // namespace velmora::sdl
