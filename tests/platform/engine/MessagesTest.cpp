// The catalogues: switching language at run time, contexts, fallbacks, the "{0}" places, and
// dates and numbers as each language writes them.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/LocaleText.h"
#include "platform/engine/Messages.h"
#include "platform/engine/Resources.h"

namespace engine {
namespace {

// The chosen catalogue outlives a single test, so the fixture sets up the folder before each test
// and goes back to English after it.
class MessagesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Resources::SetRoot(std::string(VELMORA_SOURCE_DIR) + "/resources");
        dir_ = Resources::LocaleDir();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so missing catalogues give
        // this one message and not a string of wrong texts.
        ASSERT_FALSE(dir_.empty()) << "the build's compiled catalogues are missing";
    }
    void TearDown() override { UseCatalogue("en", dir_); }
    std::string dir_;
};

TEST_F(MessagesTest, SwitchesLanguageAtRunTimeAndBack) {
    ASSERT_TRUE(UseCatalogue("de", dir_));
    EXPECT_STREQ(Tr("Allow"), "Erlauben");
    EXPECT_EQ(CatalogueCode(), "de");
    ASSERT_TRUE(UseCatalogue("ja", dir_));
    EXPECT_STREQ(Tr("Allow"), "許可");
    ASSERT_TRUE(UseCatalogue("pt_BR", dir_));
    EXPECT_STREQ(Tr("Allow"), "Permitir");
    ASSERT_TRUE(UseCatalogue("en", dir_));
    EXPECT_STREQ(Tr("Allow"), "Allow");
}

TEST_F(MessagesTest, UnknownCodesAndMissingFilesKeepTheTextsAsWritten) {
    UseCatalogue("de", dir_);
    // A failed switch does not keep the language in use: from German it falls back to "en" and the
    // source texts.
    EXPECT_FALSE(UseCatalogue("nl", dir_));
    EXPECT_EQ(CatalogueCode(), "en");
    EXPECT_STREQ(Tr("Allow"), "Allow");
    EXPECT_FALSE(UseCatalogue("de", dir_ + "/nowhere"));
    EXPECT_STREQ(Tr("Allow"), "Allow");
    // A code that would climb out of the folder is refused, even though "de" itself is a valid
    // one.
    EXPECT_FALSE(UseCatalogue("../de", dir_));
    // A text no catalogue has, and the empty text (whose lookup would give the header).
    UseCatalogue("de", dir_);
    // A text without a translation comes back as it was passed in, so callers always have
    // something to show.
    EXPECT_STREQ(Tr("No such text anywhere"), "No such text anywhere");
    EXPECT_STREQ(Tr(""), "");
}

TEST_F(MessagesTest, ContextTellsTheSameTextApart) {
    UseCatalogue("de", dir_);
    EXPECT_STREQ(TrIn("switch", "On"), "An");
    EXPECT_STREQ(TrIn("month", "May"), "Mai");
    // An unknown context gives the text itself, without the context and without borrowing the
    // translation "An" from another context.
    EXPECT_STREQ(TrIn("no-such-context", "On"), "On");
}

// Names must match exactly, including capitals. CatalogueFor answers "en" for a name it has no
// catalogue for, so IsLanguageName is what tells a known name from an unknown one.
TEST_F(MessagesTest, LanguageNamesPickTheirCatalogue) {
    EXPECT_STREQ(CatalogueFor("German"), "de");
    EXPECT_STREQ(CatalogueFor("Portuguese"), "pt_BR");
    EXPECT_STREQ(CatalogueFor("Japanese"), "ja");
    EXPECT_STREQ(CatalogueFor("Dutch"), "en");
    EXPECT_STREQ(CatalogueFor(""), "en");
    EXPECT_TRUE(IsLanguageName("Italian"));
    EXPECT_FALSE(IsLanguageName("italian"));
    EXPECT_FALSE(IsLanguageName("Klingon"));
}

TEST(FormatTest, FillsPlacesByNumber) {
    // Doubled braces stand for literal ones, so "{{0}}" gives "{0}". A place with no argument, an
    // unclosed brace or a non-number is left as written and is no error.
    struct Case {
        const char* pattern;
        const char* want;
    } cases[] = {
        {"Get {0} Credits", "Get 30 Credits"},
        {"{1} of {0}", "b of a"},
        {"{0}{0}", "aa"},
        {"{{0}} is {0}", "{0} is a"},
        {"{2} stays", "{2} stays"},
        {"{x} {0", "{x} {0"},
        {"{}", "{}"},
        {"", ""},
    };
    for (const Case& c : cases) {
        // Place 0 gets "30" in the Credits pattern and "a" elsewhere; place 1 is always "b". With
        // two arguments, "{2}" has nothing to fill it.
        std::string args0 =
            std::string(c.pattern).find("Credits") != std::string::npos ? "30" : "a";
        EXPECT_EQ(Format(c.pattern, {args0, "b"}), c.want) << c.pattern;
    }
}

TEST_F(MessagesTest, DatesTimesAndNumbersAsEachLanguageWritesThem) {
    LocalDateTime t{2027, 1, 1, 14, 5, 0};
    struct Case {
        const char* code;
        const char* dateTime;
        const char* date;
        const char* number;
    } cases[] = {
        {"en", "Fri 1 Jan 2027, 14:05", "1 Jan", "1,234,567"},
        {"de", "Fr., 1. Jan. 2027, 14:05", "1. Jan.", "1.234.567"},
        {"fr", "ven. 1 janv. 2027, 14:05", "1 janv.", "1\u202f234\u202f567"},
        {"ja", "2027年1月1日(金) 14:05", "1月1日", "1,234,567"},
    };
    for (const Case& c : cases) {
        // The formatting functions take no language argument; they follow the catalogue chosen
        // here.
        UseCatalogue(c.code, dir_);
        EXPECT_EQ(ShortDateTime(t), c.dateTime) << c.code;
        EXPECT_EQ(ShortDate(1, 1), c.date) << c.code;
        EXPECT_EQ(GroupedNumber(1234567), c.number) << c.code;
    }
    UseCatalogue("en", dir_);
    EXPECT_EQ(GroupedNumber(0), "0");
    EXPECT_EQ(GroupedNumber(-1000), "-1,000");
    // The smallest 64-bit value has no positive counterpart in its type, so simply negating it
    // before grouping would overflow.
    EXPECT_EQ(GroupedNumber(INT64_MIN), "-9,223,372,036,854,775,808");
    EXPECT_EQ(ShortTime(9, 7), "09:07");
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// InLanguage adds the catalogue's code to the name only where such a variant exists; otherwise,
// and in English, the name comes back unchanged.
TEST_F(MessagesTest, ArtWithWordsIsTakenInTheLanguageWhereItExists) {
    UseCatalogue("de", dir_);
    EXPECT_EQ(Resources::InLanguage("Images/txt_super"), "Images/txt_super_de");
    EXPECT_EQ(Resources::InLanguage("Images/bg"), "Images/bg");  // no words, no variant
    EXPECT_EQ(Resources::InLanguage(""), "");
    UseCatalogue("ja", dir_);
    EXPECT_EQ(Resources::InLanguage("Images/txt_free_credits"), "Images/txt_free_credits_ja");
    UseCatalogue("en", dir_);
    EXPECT_EQ(Resources::InLanguage("Images/txt_super"), "Images/txt_super");
}

}  // namespace
}  // namespace engine
