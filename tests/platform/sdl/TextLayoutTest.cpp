// Text layout: runs shaped by HarfBuzz, lines broken by the Unicode rules (Japanese between
// characters, other languages between words, never inside one), and text that does not fit
// its rect shrinks instead of spilling over.
#include <gtest/gtest.h>

#include "platform/engine/Resources.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/TextRaster.h"

namespace velmora::sdl {
namespace {

class TextLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(platform_.Init());
        engine::Resources::SetRoot(std::string(VELMORA_SOURCE_DIR) + "/resources");
        auto ja = engine::Resources::JapaneseFont();
        ASSERT_TRUE(ja) << "the build's Japanese font is missing";
        st_.fontFile = engine::Resources::LoadFont("Fonts/Asap-Bold")->file;
        st_.fallbackFile = engine::Resources::FallbackFont()->file;
        st_.japaneseFile = ja->file;
        st_.fontSize = st_.maxSize = 30;
        st_.minSize = 10;
        st_.color = engine::Color::White();
        st_.richText = false;
    }
    TextFit Fit(const std::string& text, int w, int h, bool bestFit = false,
                const std::string& lang = "") {
        st_.text = text;
        st_.bestFit = bestFit;
        st_.language = lang;
        return FitText(fonts_, st_, w, h, 1);
    }
    SdlPlatform platform_{true};
    FontCache fonts_;
    TextStyle st_;
};

TEST_F(TextLayoutTest, RunsAreShapedWithKerning) {
    ASSERT_TRUE(ShapesWithHarfBuzz(fonts_, st_.fontFile));
    int pair = Fit("AV", 0, 0).width;
    int apart = Fit("A", 0, 0).width + Fit("V", 0, 0).width;
    EXPECT_LT(pair, apart) << "AV is set as wide as A and V apart: no kerning";
}

TEST_F(TextLayoutTest, JapaneseWrapsBetweenCharactersAndKeepsPunctuationOnItsLine) {
    std::string text = "ランキング順位をチェック！無料クレジットも準備OK！";
    TextFit f = Fit(text, 240, 200, false, "ja");
    ASSERT_TRUE(f.fits);
    EXPECT_EQ(f.size, 30);
    ASSERT_GE(f.lines.size(), 3u);
    std::string joined;
    for (const std::string& l : f.lines) {
        joined += l;
        EXPECT_NE(l.rfind("！", 0), 0u) << "a line begins with a closing mark: " << l;
        EXPECT_NE(l.rfind("ー", 0), 0u) << "a line begins with a length mark: " << l;
    }
    EXPECT_EQ(joined, text);
}

TEST_F(TextLayoutTest, OtherLanguagesBreakBetweenWordsOnly) {
    TextFit f = Fit("Datenschutzoptionen verwalten", 300, 200);
    ASSERT_TRUE(f.fits);
    ASSERT_EQ(f.lines.size(), 2u);
    EXPECT_EQ(f.lines[0], "Datenschutzoptionen");  // the space at the break is not drawn
    EXPECT_EQ(f.lines[1], "verwalten");
    // A hyphen is a place to break; a no-break space is not.
    f = Fit("Gratis-Credits abholen", 120, 200);
    EXPECT_EQ(f.lines.front(), "Gratis-");
    f = Fit("1\u00a0234\u00a0567 Credits", 120, 200);
    EXPECT_EQ(f.lines.front(), "1\u00a0234\u00a0567");
}

TEST_F(TextLayoutTest, AWordWiderThanTheRectShrinksTheTextRatherThanSpill) {
    TextFit f = Fit("Benachrichtigungseinstellungen", 200, 40);
    EXPECT_TRUE(f.fits);
    EXPECT_LT(f.size, 30);
    EXPECT_EQ(f.lines.size(), 1u);
    EXPECT_LE(f.width, 200);
}

TEST_F(TextLayoutTest, BestFitWrapsBeforeItShrinks) {
    // Two lines at the largest size fit the tall rect; on one line the text would shrink.
    TextFit f = Fit("Collect free 250 CREDITS every day!", 300, 90, true);
    EXPECT_TRUE(f.fits);
    EXPECT_EQ(f.size, 30);
    EXPECT_EQ(f.lines.size(), 2u);
    // In a flat rect it stays on one line and shrinks, never below the minimum.
    f = Fit("Collect free 250 CREDITS every day!", 300, 36, true);
    EXPECT_EQ(f.lines.size(), 1u);
    EXPECT_LT(f.size, 30);
    EXPECT_GE(f.size, 10);
}

TEST_F(TextLayoutTest, ARectWithoutWidthTakesTheTextAsItIs) {
    TextFit f = Fit("one line however long it is", 0, 0);
    EXPECT_EQ(f.lines.size(), 1u);
    EXPECT_EQ(f.size, 30);
}

}  // namespace
}  // namespace velmora::sdl
