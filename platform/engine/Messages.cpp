/*
 * Selects a gettext catalogue, looks texts up in it and fills in their numbered places.
 * UseCatalogue points the C library at a language and folder and records the code in use; later Tr
 * and TrIn calls read from that domain and fall back to the text as written. Format runs after the
 * lookup, so a translation may reorder its places.
 */
#include "Messages.h"

#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>

namespace engine {

namespace {

constexpr const char* kDomain = "velmora";

std::string& current() {
    static std::string code = "en";
    return code;
}

bool Known(const std::string& code) {
    for (const char* c : kCatalogues)
        if (code == c) return true;
    return false;
}

}  // namespace

bool IsLanguageName(const std::string& name) {
    for (const SpokenLanguage& l : kSpokenLanguages)
        if (name == l.name) return true;
    return false;
}

const char* CatalogueFor(const std::string& languageName) {
    for (const SpokenLanguage& l : kSpokenLanguages)
        if (languageName == l.name) return l.catalogue;
    return "en";
}

bool UseCatalogue(const std::string& code, const std::string& localeDir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error_code overload makes an unreadable path count as not found instead of throwing.
    bool found = Known(code) &&
                 fs::is_regular_file(fs::path(localeDir) / code / "LC_MESSAGES" / "velmora.mo", ec);
    std::string use = found ? code : "en";
#ifdef __GLIBC__
    // glibc takes the language from LANGUAGE once LC_MESSAGES is not "C", and C.UTF-8 is always
    // there: no locale of the language has to be installed.
    std::setlocale(LC_MESSAGES, "C.UTF-8");
    setenv("LANGUAGE", use.c_str(), 1);
#else
    // musl keeps any LC_MESSAGES name for its catalogue lookup.
    std::setlocale(LC_MESSAGES, use.c_str());
#endif
    if (found) bindtextdomain(kDomain, localeDir.c_str());
    bind_textdomain_codeset(kDomain, "UTF-8");
    // Setting the domain again tells the C library that the loaded catalogues changed.
    textdomain(kDomain);
    // Holds the code really in use, so after a failed switch CatalogueCode returns "en", not the
    // code asked for.
    current() = use;
    // "en" is not in kCatalogues and so is never found, yet choosing it succeeds.
    return found || code == "en";
}

const std::string& CatalogueCode() {
    return current();
}

const char* Tr(const char* text) {
    if (!text || !*text) return text;  // "" would give the catalogue's header
    return dgettext(kDomain, text);
}

std::string Tr(const std::string& text) {
    return Tr(text.c_str());
}

const char* TrIn(const char* context, const char* text) {
    // gettext stores a text with a context under the context, the byte 4 and the text.
    std::string key = std::string(context) + '\004' + text;
    const char* t = dgettext(kDomain, key.c_str());
    // dgettext hands back its own argument when there is no translation. Comparing pointers
    // detects that, and returning text avoids both showing the context and pointing into the local
    // key.
    return t == key.c_str() ? text : t;
}

std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(pattern.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        // A doubled brace is written once and both are skipped, so "{{0}}" comes out as "{0}".
        if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
            out += c, ++i;
            continue;
        }
        if (c == '{') {
            size_t close = pattern.find('}', i);
            std::string_view num =
                close == std::string_view::npos ? "" : pattern.substr(i + 1, close - i - 1);
            size_t k = 0;
            // At most three digits count as a place; an unclosed or empty one leaves num empty,
            // and its brace is copied as it stands.
            bool digits = !num.empty() && num.size() < 4;
            for (char d : num)
                digits = digits && d >= '0' && d <= '9', k = k * 10 + size_t(d - '0');
            if (digits && k < args.size()) {
                out += *(args.begin() + k);
                i = close;
                continue;
            }
        }
        out += c;
    }
    return out;
}

}  // namespace engine
