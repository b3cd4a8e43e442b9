// The cross-promotion banner: the query, the picture download and its cache file, the banner view,
// and the background/foreground handler that paces them.
#include <chrono>
#include <cmath>

#include "Game.h"
#include "Logger.h"
#include "platform/engine/DateTimeText.h"
#include "platform/engine/Outline.h"
#include "platform/engine/Screen.h"
#include "platform/store/PreferenceStore.h"
#include "platform/web/FileCache.h"
#include "platform/web/ImageCodec.h"
#include "platform/web/UrlOpener.h"
#include "platform/web/WebRequest.h"

namespace velmora {

using engine::ImageType;
using engine::TextAnchor;

namespace {

// Fetches a cross-promotion picture and shows it over the game. WWWBannerInfo asks the server for
// a picture address and a link; a cached picture is decoded and shown, otherwise WWWBannerImage
// downloads, caches and shows it. ShowBanner raises isBanner and stores the current time under
// BannerKey, closing lowers the flag, and both routines refrain from showing while it is up.
// OnApplicationPause compares that stored time with the clock on each return to decide whether to
// query again.
constexpr Color kWhite{1, 1, 1, 1};

// The version is part of the key, so a new version starts without a stored time.
std::string BannerKey() {
    return std::string("Banner") + Game::PROJECT_VERSION;
}

// Everything after the last "/" of the picture's address.
std::string FileNameOf(const std::string& imageUrl) {
    size_t slash = imageUrl.rfind('/');
    return slash == std::string::npos ? imageUrl : imageUrl.substr(slash + 1);
}

std::string LastThreeLower(const std::string& name) {
    // The name must have at least three characters, or the subtraction wraps and substr throws;
    // WWWBannerImage checks the length before calling.
    std::string ext = name.substr(name.size() - 3);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return ext;
}

}  // namespace

// "a.png|link|x" gives image "a.png" and link "link", and the rest is dropped. Text without a bar
// or starting with one returns false and leaves both outputs untouched; "a.png|" passes with an
// empty link.
bool Game::SplitBannerBody(const std::string& body, std::string& image, std::string& link) {
    size_t bar = body.find('|');
    if (bar == std::string::npos || bar == 0) return false;
    size_t end = body.find('|', bar + 1);
    image = body.substr(0, bar);
    // In "a.png|link|x" the bars are at 5 and 10, so the length is 10 - 5 - 1 = 4.
    link = body.substr(bar + 1, end == std::string::npos ? std::string::npos : end - bar - 1);
    return true;
}

std::string Game::BannerQueryUrl() const {
    std::string base = platform_.crossUrl.empty() ? CROSS_URL : platform_.crossUrl;
    // Trailing slashes go, since the path appended below brings its own.
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    // Any platform other than iPhone is reported as android.
    const char* os =
        engine::Screen::Current().platform == engine::Platform::IPhone ? "ios" : "android";
    return base + "/cross/?title=" + UrlEncode(PROJECT_ID) + "&platform=" + os +
           "&lang=" + UrlEncode(Language());
}

engine::TimedRoutine Game::WWWBannerInfo() {
    if (!platform_.web) co_return;
    WebRequestPtr request = platform_.web->GetText(BannerQueryUrl());
    co_await request;
    if (request->result != WebRequest::Result::Success) co_return;
    std::string imageUrl, link;
    if (!SplitBannerBody(request->text, imageUrl, link)) co_return;
    std::string name = FileNameOf(imageUrl);
    FileCache* cache = platform_.cache;
    if (cache && cache->Exists(name)) {
        auto bytes = cache->Read(name);
        if (!bytes) co_return;
        auto texture = platform_.codec ? platform_.codec->Decode(*bytes) : std::nullopt;
        if (!texture) {
            // A damaged file would show garbage on every trigger; dropping it fetches it anew.
            cache->Remove(name);
            co_return;
        }
        // The flag is tested after the wait, because another banner may have opened while the
        // request was running.
        if (!isBanner) ShowBanner(*texture, link);
    } else {
        StartRoutine(WWWBannerImage(imageUrl, link));
    }
}

// The strings are taken by value so that the coroutine keeps its own copies; WWWBannerInfo's
// locals are gone once that routine ends.
engine::TimedRoutine Game::WWWBannerImage(std::string imageUrl, std::string bannerLink) {
    if (!platform_.web) co_return;
    WebRequestPtr request = platform_.web->GetImage(imageUrl);
    co_await request;
    if (request->result != WebRequest::Result::Success) co_return;
    Texture texture = request->texture;
    std::string name = FileNameOf(imageUrl);
    if (name.size() < 3 || !platform_.cache || !platform_.codec) co_return;
    // The file name's ending picks the format: "PNG" and "png" are stored as PNG, anything else as
    // JPEG.
    std::vector<uint8_t> bytes = LastThreeLower(name) == "png"
                                     ? platform_.codec->EncodePng(texture)
                                     : platform_.codec->EncodeJpeg(texture, 75);
    // A picture that could not be encoded or written is not shown either.
    if (bytes.empty() || !platform_.cache->Write(name, bytes)) co_return;
    if (!isBanner) ShowBanner(texture, bannerLink);
}

void Game::ShowBanner(const Texture& texture, const std::string& bannerLink) {
    if (!_canvas || texture.Empty()) return;
    const float w = float(texture.width), h = float(texture.height);
    // Raised only after the checks above, so a call that shows nothing does not block later
    // banners.
    isBanner = true;

    ViewNode* view = _canvas->AddChild(
        CreateImage("BannerView", "", WIN_SIZE, Color{0, 0, 0, 0.3f}, ImageType::Sliced));
    view->localPosition = {0, 0, 0};
    view->SetAsLastSibling();
    NodeRef viewRef = view;

    engine::SpritePtr sprite =
        engine::Sprite::FromPixels(texture.width, texture.height, *texture.rgba);
    ViewNode* picture =
        view->AddChild(CreateImage("Banner", sprite, Vec2{0, 0}, kWhite, ImageType::Sliced));
    picture->localPosition = {SAFE_POSITION.x, SAFE_POSITION.y + BANNER_HEIGHT * 0.5f, 0};
    if (WIN_SIZE.x < w * 1.2f || WIN_SIZE.y < h * 1.2f) {
        // Shrinks the picture until 1.2 times its size fits the window; smaller ones are not
        // enlarged. At 800x800 in a 720x1280 window the ratios are 1.33 and 0.75, so s is 0.75 and
        // the picture is 600 wide. Its buttons, being children, shrink with it.
        float s = 1 / std::max(w * 1.2f / WIN_SIZE.x, h * 1.2f / WIN_SIZE.y);
        picture->localScale = {s, s, 1};
    }

    // Holding a NodeRef instead of the pointer lets close run even when the view is already gone.
    auto close = [this, viewRef] {
        if (ViewNode* v = viewRef.Get()) v->Destroy();
        isBanner = false;
    };
    ViewNode* download = picture->AddChild(CreateButton(
        "Download", "Images/bt_green", Vec2{280, 70},
        [this, bannerLink, close] {
            // The link comes from a server: the opener's allow-list decides what may open.
            if (platform_.urlOpener) platform_.urlOpener->Open(bannerLink);
            PlaySound(buttonSound, 0);
            close();
        },
        "", ""));
    // Measured from the picture's centre: at a height of 600 this is -220, 80 inside the edge at
    // -300.
    download->localPosition = {0, 80 - std::floor(h / 2), 0};
    ViewNode* label =
        download->AddChild(CreateLabel("Download", COMMON_FONT, "DOWNLOAD", 35, kWhite,
                                       Vec2{240, 80}, TextAnchor::MiddleCenter, 1));
    label->localPosition = {0, 0, 0};
    label->AddComponent<engine::Outline>()->effectColor = Color{0.5f, 0.5f, 0.5f, 1};

    ViewNode* closeButton = picture->AddChild(CreateButton(
        "Close", "Images/bt_close", Vec2{0, 0},
        [this, close] {
            PlaySound(buttonSound, 0);
            close();
        },
        "", ""));
    closeButton->localPosition = {std::floor(w / 2) - 15, std::floor(h / 2) - 15, 0};

    // The time is stored when a banner appears, not when one is asked for, so a failed query does
    // not restart the four hours.
    platform_.prefs->SetString(BannerKey(), FormatUtc(engine::UtcClock::Current().Now()));
}

void Game::OnApplicationPause(bool paused) {
    if (paused) {
        SendNotifications();
        return;
    }
    PreferenceStore& prefs = *platform_.prefs;
    engine::UtcTime now = engine::UtcClock::Current().Now();
    std::string text = prefs.GetString(BannerKey(), "");
    // With nothing stored, the four hours start now, so this first return does not query.
    if (text.empty()) {
        text = FormatUtc(now);
        prefs.SetString(BannerKey(), text);
    }
    auto last = ParseUtc(text);
    if (!last) return;
    // The comparison is strict: stored at 08:00, a return at exactly 12:00 does nothing and one at
    // 12:01 queries.
    if (*last + std::chrono::hours(4) < now) StartRoutine(WWWBannerInfo());
}

}  // namespace velmora
