// Which language the game speaks: --language (a system-language name such as "German"), else
// the player's stored choice, else the environment's locale (LC_ALL, LC_MESSAGES, LANG).
#pragma once

#include <string>

#include "platform/store/PreferenceStore.h"

namespace velmora::app {

// "de_DE.UTF-8" -> "German", "pt_BR" -> "Portuguese", "zh_TW" -> "ChineseTraditional"; a code
// the game has no name for -> "Unknown"; "C", "POSIX" or "" -> "".
std::string LanguageFromLocale(const std::string& locale);
// The first of LC_ALL, LC_MESSAGES and LANG that is set, as a language name, or "".
std::string LanguageFromEnvironment();

std::string ChooseLanguage(const std::string& option, PreferenceStore* prefs);

}  // namespace velmora::app
