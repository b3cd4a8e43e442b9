/*
 * Passes short marked-up strings to ParseRichText with base size 40 and one base colour, then
 * compares the returned runs in order by text, size and colour. A tag the parser accepts
 * disappears and starts a run with the new style, while one it rejects stays as literal text
 * inside its run.
 */
#include <gtest/gtest.h>

#include "platform/sdl/RichText.h"

namespace velmora::sdl {
namespace {

constexpr engine::Color kBase{0.2f, 0.2f, 0.2f, 0.5f};
// Six hex digits set no alpha, so the base 0.5 remains; cc is 204, and 204 / 255 gives 0.8.
constexpr engine::Color kGold{1, 0.8f, 0, 0.5f};  // #ffcc00 under the base alpha

TEST(RichTextTest, SplitsTaggedRuns) {
    struct Case {
        const char* name;
        const char* text;
        bool rich;
        std::vector<TextRun> runs;
    };
    // An eight-digit colour multiplies its alpha with the base: 80 is 128, so 128 / 255 * 0.5 is
    // about 0.251.
    const Case cases[] = {
        {"plain", "WIN 500", true, {{"WIN 500", 40, kBase}}},
        {"size",
         "a<size=20>b</size>c",
         true,
         {{"a", 40, kBase}, {"b", 20, kBase}, {"c", 40, kBase}}},
        {"nested colour in size",
         "<size=60>x<color=#ffcc00>y</color></size>",
         true,
         {{"x", 60, kBase}, {"y", 60, kGold}}},
        {"colour with alpha",
         "<color=#ff000080>r</color>",
         true,
         {{"r", 40, {1, 0, 0, 128 / 255.f * 0.5f}}}},
        {"unknown tag stays", "<b>bold</b>", true, {{"<b>bold</b>", 40, kBase}}},
        {"bad colour stays", "<color=red>x</color>", true, {{"<color=red>x</color>", 40, kBase}}},
        {"unmatched close stays", "a</size>", true, {{"a</size>", 40, kBase}}},
        {"unterminated tag stays", "a<size=2", true, {{"a<size=2", 40, kBase}}},
        {"tags as text when not rich",
         "<size=20>b</size>",
         false,
         {{"<size=20>b</size>", 40, kBase}}},
        {"line breaks kept", "a\n<size=20>b</size>", true, {{"a\n", 40, kBase}, {"b", 20, kBase}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto runs = ParseRichText(c.text, 40, kBase, c.rich);
        // Stops on a mismatch, because the loop below indexes both lists by one count.
        ASSERT_EQ(runs.size(), c.runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.runs[i].text);
            EXPECT_FLOAT_EQ(runs[i].size, c.runs[i].size);
            EXPECT_NEAR(runs[i].color.r, c.runs[i].color.r, 1e-5);
            EXPECT_NEAR(runs[i].color.g, c.runs[i].color.g, 1e-5);
            EXPECT_NEAR(runs[i].color.b, c.runs[i].color.b, 1e-5);
            EXPECT_NEAR(runs[i].color.a, c.runs[i].color.a, 1e-5);
        }
    }
}

}  // namespace
}  // namespace velmora::sdl
