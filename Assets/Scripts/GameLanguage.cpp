// The player's choice of language, from the info view's picker.
#include "Game.h"
#include "platform/engine/Messages.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Screen.h"
#include "platform/store/PreferenceStore.h"

namespace velmora {

void Game::UseLanguage(const std::string& name) {
    if (!engine::IsLanguageName(name)) return;
    engine::Screen::Current().language = name;
    engine::UseCatalogue(engine::CatalogueFor(name), engine::Resources::LocaleDir());
    if (platform_.prefs) platform_.prefs->SetString(engine::kLanguageKey, name);
    RelabelGameView();
    // Titles are written when scheduled: the pending ones are scheduled again in the new words.
    SendNotifications();
}

}  // namespace velmora
