/*
 * Settles the game's language name at start: an explicit option wins, then a valid stored choice,
 * then the environment's locale, then English. An empty string means "no preference" between these
 * steps and lets the next one decide.
 */
#include "Language.h"

#include <cstdlib>

#include "platform/engine/Messages.h"

namespace velmora::app {

namespace {

// Chinese is not listed, because its name depends on the territory as well as the code.
constexpr std::pair<const char*, const char*> kNames[] = {
    {"ar", "Arabic"},    {"de", "German"},     {"en", "English"},   {"es", "Spanish"},
    {"fr", "French"},    {"id", "Indonesian"}, {"it", "Italian"},   {"ja", "Japanese"},
    {"ko", "Korean"},    {"pt", "Portuguese"}, {"ru", "Russian"},   {"th", "Thai"},
    {"tr", "Turkish"},   {"vi", "Vietnamese"}, {"nl", "Dutch"},     {"pl", "Polish"},
    {"sv", "Swedish"},   {"da", "Danish"},     {"fi", "Finnish"},   {"nb", "Norwegian"},
    {"cs", "Czech"},     {"el", "Greek"},      {"hu", "Hungarian"}, {"ro", "Romanian"},
    {"uk", "Ukrainian"}, {"he", "Hebrew"},     {"ca", "Catalan"},   {"bg", "Bulgarian"},
};

}  // namespace

std::string LanguageFromLocale(const std::string& locale) {
    // language[_territory][.codeset][@modifier]
    std::string lang = locale.substr(0, locale.find_first_of(".@"));
    // The codeset is already cut off, so "C.UTF-8" ends here too.
    if (lang.empty() || lang == "C" || lang == "POSIX") return "";
    std::string code = lang.substr(0, lang.find('_'));
    std::string territory =
        lang.find('_') == std::string::npos ? "" : lang.substr(lang.find('_') + 1);
    // "zh_TW" gives ChineseTraditional; "zh_CN" or a bare "zh" gives ChineseSimplified.
    if (code == "zh")
        return territory == "TW" || territory == "HK" || territory == "MO" ? "ChineseTraditional"
                                                                           : "ChineseSimplified";
    for (auto& [c, name] : kNames)
        if (code == c) return name;
    return "Unknown";
}

std::string LanguageFromEnvironment() {
    // The first variable that is set and not empty decides alone: with LC_ALL=C, LANG is not
    // consulted.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v) return LanguageFromLocale(v);
    return "";
}

std::string ChooseLanguage(const std::string& option, PreferenceStore* prefs) {
    if (!option.empty()) return option;
    if (prefs) {
        std::string stored = prefs->GetString(engine::kLanguageKey, "");
        // A stored name is checked before use, while the option above is taken as given.
        if (engine::IsLanguageName(stored)) return stored;
    }
    std::string env = LanguageFromEnvironment();
    return env.empty() ? "English" : env;
}

}  // namespace velmora::app
