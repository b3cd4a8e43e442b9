// Which language the game speaks: the option, else the stored choice, else the locale.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/Language.h"
#include "platform/store/MemoryPreferenceStore.h"

namespace velmora::app {
namespace {

// Encoding and modifier make no difference: "fr_CA.UTF-8@euro" gives French. The territory decides
// for Chinese, TW giving Traditional and CN Simplified. An unrecognised code gives "Unknown",
// while C, POSIX and an empty name give an empty string.
TEST(LanguageTest, LocaleNamesGiveSystemLanguages) {
    struct Case {
        const char* locale;
        const char* want;
    } cases[] = {
        {"de_DE.UTF-8", "German"},
        {"de", "German"},
        {"pt_BR.UTF-8", "Portuguese"},
        {"pt_PT", "Portuguese"},
        {"ja_JP.eucJP", "Japanese"},
        {"fr_CA.UTF-8@euro", "French"},
        {"zh_TW.UTF-8", "ChineseTraditional"},
        {"zh_CN", "ChineseSimplified"},
        {"en_GB.UTF-8", "English"},
        {"nl_NL.UTF-8", "Dutch"},
        {"xx_YY", "Unknown"},
        {"C", ""},
        {"C.UTF-8", ""},
        {"POSIX", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageFromLocale(c.locale), c.want) << c.locale;
}

// The environment belongs to the whole process, so each test starts with the three locale
// variables unset and puts the old ones back; otherwise the machine's own locale would decide the
// results.
class ChooseLanguageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* old = std::getenv(v);
            // Copied before unsetenv, which may invalidate the pointer from getenv; nullopt keeps
            // an unset variable apart from an empty one.
            saved_.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
            unsetenv(v);
        }
    }
    void TearDown() override {
        for (auto& [name, value] : saved_)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
    MemoryPreferenceStore prefs_;
};

TEST_F(ChooseLanguageTest, OptionThenStoredChoiceThenLocale) {
    setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(ChooseLanguage("", nullptr), "German");
    EXPECT_EQ(ChooseLanguage("", &prefs_), "German");
    prefs_.SetString("Language", "Japanese");
    EXPECT_EQ(ChooseLanguage("", &prefs_), "Japanese");
    EXPECT_EQ(ChooseLanguage("French", &prefs_), "French");
}

TEST_F(ChooseLanguageTest, LcAllOverLcMessagesOverLang) {
    setenv("LANG", "de_DE.UTF-8", 1);
    setenv("LC_MESSAGES", "it_IT.UTF-8", 1);
    EXPECT_EQ(ChooseLanguage("", nullptr), "Italian");
    setenv("LC_ALL", "es_ES.UTF-8", 1);
    EXPECT_EQ(ChooseLanguage("", nullptr), "Spanish");
    // LC_MESSAGES and LANG still hold Italian and German, so English shows that the search ends at
    // LC_ALL.
    setenv("LC_ALL", "C", 1);  // "C" asks for the texts as written
    EXPECT_EQ(ChooseLanguage("", nullptr), "English");
}

TEST_F(ChooseLanguageTest, AStoredValueThatNamesNoPickableLanguageIsPassedOver) {
    setenv("LANG", "fr_FR.UTF-8", 1);
    // Names must match exactly: lower case or a trailing newline is enough to pass one over.
    for (const char* bad : {"Klingon", "", "german", "Japanese\n", "../../etc"}) {
        prefs_.SetString("Language", bad);
        EXPECT_EQ(ChooseLanguage("", &prefs_), "French") << bad;
    }
    // With no usable stored value and no locale left, English is the last resort.
    unsetenv("LANG");
    EXPECT_EQ(ChooseLanguage("", &prefs_), "English");
}

}  // namespace
}  // namespace velmora::app
