// A line of one size that is too wide for its rectangle is cut short with an ellipsis instead of
// shrinking or wrapping; one that fits is drawn as it is.
#include <gtest/gtest.h>

#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/TextRaster.h"

namespace velmora::sdl {
namespace {

class TextRasterTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(platform_.Init()); }
    TextBitmap Draw(const std::string& text, bool ellipsis, int width) {
        TextStyle st;
        st.fontFile = std::string(VELMORA_SOURCE_DIR) + "/resources/Fonts/Asap-Bold.ttf";
        st.fallbackFile = std::string(VELMORA_SOURCE_DIR) + "/resources/Fonts/Fallback-Bold.ttf";
        st.text = text;
        st.fontSize = 26;
        st.color = engine::Color::White();
        st.richText = false;
        st.ellipsis = ellipsis;
        st.alignment = engine::TextAnchor::MiddleLeft;
        return RasterText(fonts_, st, width, 40, 1);
    }
    SdlPlatform platform_{true};
    FontCache fonts_;
};

TEST_F(TextRasterTest, EllipsisKeepsOneLineOfTheOneSizeWithinTheWidth) {
    const std::string longTitle = "\u2666 Your daily bonus of 250 credits is waiting for you now";
    TextBitmap fits = Draw("Daily bonus", true, 300);
    TextBitmap plain = Draw("Daily bonus", false, 300);
    EXPECT_EQ(fits.image.width, plain.image.width);  // short text: untouched
    EXPECT_EQ(fits.image.height, plain.image.height);

    TextBitmap cut = Draw(longTitle, true, 300);
    TextBitmap wrapped = Draw(longTitle, false, 300);
    EXPECT_LE(cut.image.width, 300);
    EXPECT_GT(cut.image.width, 200);  // most of the line is kept
    EXPECT_EQ(cut.image.height, Draw(longTitle, false, 2000).image.height);  // one line, one size
    EXPECT_GT(wrapped.image.height, cut.image.height);

    TextBitmap tiny = Draw(longTitle, true, 4);  // not even one letter fits: the ellipsis alone
    EXPECT_GT(tiny.image.width, 0);
}

}  // namespace
}  // namespace velmora::sdl
