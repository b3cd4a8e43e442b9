// Player-facing text in the player's language, from gettext catalogues: po/<code>.po, compiled
// by the build to locale/<code>/LC_MESSAGES/velmora.mo. The build extracts every text marked with
// Tr, TrIn or N_ into velmora.pot; "{0}" in a text is a place for Format's first argument.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Marks a text for extraction where it is stored; Tr (or TrIn with the same context) translates
// it where it is shown.
#define N_(text) text
#define NC_(context, text) text

namespace engine {

// The catalogues that exist, besides the texts as written (English, "en").
inline constexpr const char* kCatalogues[] = {"de", "fr", "es", "pt_BR", "it", "ja"};

// The languages the player can pick: the system-language name, the catalogue, and the
// language's own name for itself.
struct SpokenLanguage {
    const char* name;
    const char* catalogue;
    const char* endonym;
};
inline constexpr SpokenLanguage kSpokenLanguages[] = {
    {"English", "en", "English"},
    {"German", "de", "Deutsch"},
    {"French", "fr", "Fran\u00e7ais"},
    {"Spanish", "es", "Espa\u00f1ol"},
    {"Portuguese", "pt_BR", "Portugu\u00eas"},
    {"Italian", "it", "Italiano"},
    {"Japanese", "ja", "\u65e5\u672c\u8a9e"}};
// The preference key of the player's choice (one of kSpokenLanguages' names).
inline constexpr const char* kLanguageKey = "Language";

bool IsLanguageName(const std::string& name);
// The catalogue of a system-language name; "en" for a language without one.
const char* CatalogueFor(const std::string& languageName);

// Switches every later Tr to the catalogue code ("en", or one of kCatalogues) found under
// localeDir. Unknown codes and missing files leave the texts as written; false then.
bool UseCatalogue(const std::string& code, const std::string& localeDir);
const std::string& CatalogueCode();

const char* Tr(const char* text);
std::string Tr(const std::string& text);
// The same text can mean different things in two places: context tells them apart.
const char* TrIn(const char* context, const char* text);

// "{0}", "{1}"... replaced by the arguments; "{{" and "}}" are braces. A place without an
// argument stays as it is.
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args);

}  // namespace engine
