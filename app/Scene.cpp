#include "Scene.h"

#include <random>

#include "Assets/Scripts/GPGSIds.h"
#include "Assets/Scripts/GameFace.h"
#include "Assets/Scripts/GoogleMobileAdsScript.h"
#include "Assets/Scripts/VideoAdsScript.h"
#include "Language.h"
#include "Tools.h"
#include "platform/engine/ButtonView.h"
#include "platform/engine/DateTimeText.h"
#include "platform/engine/Messages.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Screen.h"
#include "platform/store/SqlitePreferenceStore.h"
#ifdef __EMSCRIPTEN__
#include "platform/browser/FetchWebClient.h"
#include "platform/browser/Storage.h"
#include "platform/browser/WindowUrlOpener.h"
#else
#include "platform/web/ExecUrlOpener.h"
#include "platform/web/curl/CurlWebClient.h"
#endif
#include "velmora/Settings.h"

namespace velmora::app {

Scene::~Scene() {
    engine::UtcClock::SetCurrent(nullptr);
}

void ApplyScreen(const Options& o) {
    engine::Screen& s = engine::Screen::Current();
    s.width = o.screenW;
    s.height = o.screenH;
    if (o.safeArea) {
        s.safeX = (*o.safeArea)[0], s.safeY = (*o.safeArea)[1];
        s.safeW = (*o.safeArea)[2], s.safeH = (*o.safeArea)[3];
    } else {
        s.safeX = s.safeY = 0;
        s.safeW = float(o.screenW), s.safeH = float(o.screenH);
    }
    s.dpi = o.dpi;
    s.language = o.language.empty() ? "English" : o.language;
    s.platform = o.platform == "ios" ? engine::Platform::IPhone : engine::Platform::Android;
}

namespace {

// The player hears once that the game plays on without saving; the alert waits for the main
// screen so that it stands in front of it.
struct ShowSaveAlert {
    GameFace* game;
    engine::FrameLoop* loop;
    void operator()() const {
        if (!game->ButtonBox()) return loop->Post(*this);
        game->ShowAlert("", engine::Tr("Your progress cannot be saved right now"), engine::Tr("OK"),
                        nullptr, "");
    }
};

}  // namespace

std::unique_ptr<Scene> BuildScene(const Options& o, std::string& error) {
    auto scene = std::make_unique<Scene>();
    ApplyScreen(o);
    engine::Resources::SetRoot(o.resources);
    engine::Random::Shared().Seed(o.seed ? *o.seed : std::random_device{}());
    if (!o.utc.empty()) {
        auto start = ParseUtcOption(o.utc);
        if (!start) {
            error = "--utc takes a UTC time from 1970 to 2199 like 2026-12-23T04:35:23Z";
            return nullptr;
        }
        scene->manualClock = std::make_unique<engine::ManualUtcClock>(*start);
        engine::UtcClock::SetCurrent(scene->manualClock.get());
    } else {
        scene->offsetClock = std::make_unique<engine::OffsetUtcClock>();
        engine::UtcClock::SetCurrent(scene->offsetClock.get());
    }

    auto store = SqlitePreferenceStore::Open(o.dataDir, settings::kStoreKeyFile);
    SqlitePreferenceStore* sqliteStore = store.get();
    scene->prefs = std::move(store);
    engine::Screen::Current().language = ChooseLanguage(o.language, scene->prefs.get());
    engine::UseCatalogue(engine::CatalogueFor(engine::Screen::Current().language),
                         engine::Resources::LocaleDir());
    scene->codec = std::make_unique<sdl::SdlImageCodec>();
    scene->cache = std::make_unique<CacheDirectory>(o.cacheDir);
#ifdef __EMSCRIPTEN__
    scene->urlOpener = std::make_unique<browser::WindowUrlOpener>();
    scene->web = std::make_unique<browser::FetchWebClient>(scene->codec.get());
#else
    scene->urlOpener = std::make_unique<ExecUrlOpener>();
    scene->web = std::make_unique<CurlWebClient>(scene->codec.get());
#endif

    LocalGameServices::Options gsOptions;
    for (auto& [key, value] : o.sim)
        if (key.rfind("gameservices.", 0) == 0 &&
            !LocalGameServices::SetSimOption(gsOptions, key, value)) {
            error = "unknown --sim " + key + "=" + value;
            return nullptr;
        }

    scene->notifications = MakeNotifications(o, scene->loop.Overlay(), error);
    if (!scene->notifications) return nullptr;
    // What fell due while the game was closed is delivered as it starts, in front: not posted.
    scene->notifications->DeliverDue(false, false);

    ads::LocalAdOptions adOptions;
    for (auto& [key, value] : o.sim)
        if (ads::LocalAdOptions::IsKey(key) && !adOptions.Set(key, value)) {
            error = "unknown --sim " + key + "=" + value;
            return nullptr;
        }
    // In a window the player taps; headless, the answer stands in for the player.
    if (!o.headless)
        adOptions.answer.clear();
    else if (adOptions.answer.empty())
        adOptions.answer = "watch";
    // The network draws from its own generator so ads never change the game's draws.
    adOptions.seed = (o.seed ? *o.seed : std::random_device{}()) ^ 0xad5eedULL;

    ViewNode* gameNode = scene->loop.AddRoot(ViewNode::Make("Game"));
    scene->canvas = scene->loop.AddRoot(ViewNode::Make("_canvas"));

    const engine::Screen& s = engine::Screen::Current();
    float a = s.FitFactor();
    scene->gameServices = std::make_unique<LocalGameServices>(
        o.dataDir, scene->loop.Overlay(), Vec2{s.width * a, s.height * a},
        std::vector<LocalGameServices::Achievement>{
            {GPGSIds::achievement_three_triple_diamonds, N_("Three Triple Diamonds")},
            {GPGSIds::achievement_triple_seven, N_("Triple Seven")},
            {GPGSIds::achievement_three_triple_bar, N_("Three Triple Bars")},
            {GPGSIds::achievement_three_double_bar, N_("Three Double Bars")},
            {GPGSIds::achievement_three_single_bar, N_("Three Single Bars")}},
        LocalGameServices::Leaderboard{GPGSIds::leaderboard_total_wins, N_("Total Wins")},
        gsOptions);

    scene->adNetwork = std::make_unique<ads::LocalAdNetwork>(scene->loop.Overlay(),
                                                             scene->urlOpener.get(), adOptions);
    scene->mobileAds = std::make_unique<ads::LocalMobileAds>(*scene->adNetwork, o.dataDir);
    scene->videoAds = std::make_unique<videoads::LocalVideoAds>(*scene->adNetwork);

    GamePlatform platform{scene->prefs.get(),     scene->gameServices.get(),
                          scene->urlOpener.get(), scene->notifications.get(),
                          scene->mobileAds.get(), scene->videoAds.get()};
    platform.systemSettings = scene->notifications.get();
    platform.web = scene->web.get();
    platform.codec = scene->codec.get();
    platform.cache = scene->cache.get();
    platform.crossUrl = o.crossUrl;
    auto game = MakeGame(platform);
    // The ad components stand beside Game on its node and are wired before Game wakes.
    game->_adMob = gameNode->AddComponent<GoogleMobileAdsScript>(scene->mobileAds.get());
    game->_videoAds = gameNode->AddComponent<VideoAdsScript>(scene->videoAds.get());
    game->buttonSound = engine::Resources::LoadClip("Sounds/button");
    game->stopSound = engine::Resources::LoadClip("Sounds/stop");
    game->winSound = engine::Resources::LoadClip("Sounds/win");
    game->creditSound = engine::Resources::LoadClip("Sounds/credit");
    for (int i = 0; i < 4; ++i)
        game->reelSound.push_back(engine::Resources::LoadClip("Sounds/reel_" + std::to_string(i)));
    game->_canvas = scene->canvas;
    game->isReducedMotion = o.reducedMotion;
    scene->game = gameNode->Attach(std::move(game));
    sqliteStore->SetSaveFailureHandler(ShowSaveAlert{scene->game, &scene->loop});
#ifdef __EMSCRIPTEN__
    // Every committed batch goes on to IndexedDB.
    sqliteStore->SetSavedHandler(browser::FlushSaves);
#endif
    return scene;
}

namespace {

// The buttons that dismiss a dialog without agreeing to anything, by the names dialogs give them.
constexpr std::string_view kClosers[] = {"Close",      "Cancel",     "CancelButton",
                                         "DenyButton", "BackButton", "Ok"};

engine::ViewNode* FindCloser(engine::ViewNode* n) {
    if (!n->ActiveSelf() || n->IsDestroyed()) return nullptr;
    for (std::string_view name : kClosers)
        if (n->Name() == name && n->GetComponent<engine::ButtonView>()) return n;
    for (size_t i = 0; i < n->ChildCount(); ++i)
        if (engine::ViewNode* c = FindCloser(n->Child(i))) return c;
    return nullptr;
}

// The close or cancel button of the dialog in front: a full-screen overlay when one is up (and
// nothing behind it), else the newest popup over the game view.
engine::ViewNode* FrontCloser(Scene& scene) {
    engine::ViewNode* overlay = scene.loop.Overlay();
    for (size_t i = overlay->ChildCount(); i-- > 0;) {
        engine::ViewNode* layer = overlay->Child(i);
        if (!layer->ActiveSelf() || layer->IsDestroyed() ||
            layer->GetComponent<engine::OverlayStrip>())
            continue;
        return FindCloser(layer);
    }
    for (size_t i = scene.canvas->ChildCount(); i-- > 0;) {
        engine::ViewNode* layer = scene.canvas->Child(i);
        if (layer->Name() == "GameView") break;
        if (engine::ViewNode* closer = FindCloser(layer)) return closer;
    }
    return nullptr;
}

// Whether a tap at the button's centre reaches the button itself. A key that stands for a button
// must never click what covers it (an ad's creative, a popup's own button) in its place.
bool Reaches(const engine::FrameLoop& loop, engine::ViewNode* target, engine::Vec2 at) {
    for (engine::ViewNode* n = loop.HitTest(at); n; n = n->Parent())
        if (n == target) return true;
    return false;
}

// Taps the button where it lies on screen, unless something covers it there.
void TapIfReached(Scene& scene, engine::ViewNode* target) {
    if (!target) return;
    engine::Vec2 at = engine::FrameLoop::WorldCentre(*target);
    if (Reaches(scene.loop, target, at)) scene.loop.Tap(at);
}

}  // namespace

void OnKey(Scene& scene, std::string_view key) {
    engine::Focus& focus = scene.loop.focus;
    engine::ViewNode* buttons = scene.game->ButtonBox();
    auto control = [&](size_t i) { return buttons ? buttons->Child(i) : nullptr; };
    if (!focus.Home()) focus.SetHome(control(0));  // SPIN
    static constexpr std::pair<std::string_view, engine::Focus::Move> kMoves[] = {
        {"Tab", engine::Focus::Move::Next},  {"Shift+Tab", engine::Focus::Move::Previous},
        {"Up", engine::Focus::Move::Up},     {"Down", engine::Focus::Move::Down},
        {"Left", engine::Focus::Move::Left}, {"Right", engine::Focus::Move::Right}};
    for (auto& [name, move] : kMoves)
        if (key == name) return focus.Navigate(move);
    if (key == "Space" || key == "Return" || key == "Keypad Enter") return focus.Press();
    // Every other key is a tap on its button, and is lost like a tap when something covers it.
    engine::ViewNode* target = nullptr;
    if (key == "M")
        target = control(1);
    else if (key == "B")
        target = control(2);
    else if (key == "P")
        target = scene.game->Marquee();
    else if (key == "Escape")
        target = FrontCloser(scene);
    TapIfReached(scene, target);
}

void OnPad(Scene& scene, std::string_view button) {
    static constexpr std::pair<std::string_view, std::string_view> kKeys[] = {
        {"a", "Return"},    {"b", "Escape"},    {"x", "B"},
        {"y", "M"},         {"start", "P"},     {"dpup", "Up"},
        {"dpdown", "Down"}, {"dpleft", "Left"}, {"dpright", "Right"}};
    for (auto& [name, key] : kKeys)
        if (button == name) return OnKey(scene, key);
    if (button == "back") TapIfReached(scene, scene.game->SoundButton());
}

}  // namespace velmora::app
