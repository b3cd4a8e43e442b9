/*
 * Fetches a promotional picture and its link from a server and shows them as a popup over the
 * game's canvas. OnForeground starts WWWBannerInfo when the stored time is old enough; that asks
 * the server and shows the picture from the cache, or hands over to WWWBannerImage to download and
 * store it first. Both routes end in ShowBanner, which stamps the time that paces the next query.
 * isBanner keeps a second banner from opening over the first.
 */
#include "CrossPromotionBanner.h"

#include <chrono>
#include <cmath>

#include "Logger.h"
#include "PopupHost.h"
#include "platform/engine/DateTimeText.h"
#include "platform/engine/Dialog.h"
#include "platform/engine/Messages.h"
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

using colors::kWhite;

namespace {

// The version is part of the key, so a new version starts without a stored time.
std::string BannerKey() {
    return std::string("Banner") + PopupHost::PROJECT_VERSION;
}

// Everything after the last "/" of the picture's address.
std::string FileNameOf(const std::string& imageUrl) {
    size_t slash = imageUrl.rfind('/');
    return slash == std::string::npos ? imageUrl : imageUrl.substr(slash + 1);
}

// The name must have at least three characters, or the subtraction wraps and substr throws;
// WWWBannerImage checks this first. "a.PNG" gives "png".
std::string LastThreeLower(const std::string& name) {
    std::string ext = name.substr(name.size() - 3);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return ext;
}

}  // namespace

bool CrossPromotionBanner::SplitBannerBody(const std::string& body, std::string& image,
                                           std::string& link) {
    // "pic.png|target|extra" gives "pic.png" and "target"; without a second bar the link is the
    // rest of the text. On false both outputs are left untouched, and an empty link still counts
    // as a banner.
    size_t bar = body.find('|');
    if (bar == std::string::npos || bar == 0) return false;
    size_t end = body.find('|', bar + 1);
    image = body.substr(0, bar);
    link = body.substr(bar + 1, end == std::string::npos ? std::string::npos : end - bar - 1);
    return true;
}

std::string CrossPromotionBanner::BannerQueryUrl() const {
    const GamePlatform& platform = game_.Platform();
    std::string base = platform.crossUrl.empty() ? PopupHost::CROSS_URL : platform.crossUrl;
    // The path added below begins with its own slash, so trailing ones are dropped to avoid a
    // double slash.
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    const char* os =
        engine::Screen::Current().platform == engine::Platform::IPhone ? "ios" : "android";
    return base + "/cross/?title=" + UrlEncode(PopupHost::PROJECT_ID) + "&platform=" + os +
           "&lang=" + UrlEncode(PopupHost::Language());
}

engine::TimedRoutine CrossPromotionBanner::WWWBannerInfo() {
    const GamePlatform& platform = game_.Platform();
    if (!platform.web) co_return;
    if (!platform.cache || !platform.cache->Usable()) {
        // A picture that cannot be kept is never shown, so asking for it only costs the player's
        // data; the stored time moves as a shown banner would move it, so the next ask is hours
        // away rather than on every return.
        VELMORA_LOG("cross-promotion: the cache is off; no banner query");
        platform.prefs->SetString(BannerKey(), FormatUtc(engine::UtcClock::Current().Now()));
        co_return;
    }
    WebRequestPtr request = platform.web->GetText(BannerQueryUrl());
    co_await request;
    // A failed request leaves the stored time alone, so the next return to the foreground may ask
    // again.
    if (request->result != WebRequest::Result::Success) co_return;
    std::string imageUrl, link;
    if (!SplitBannerBody(request->text, imageUrl, link)) co_return;
    std::string name = FileNameOf(imageUrl);
    FileCache* cache = platform.cache;
    if (cache && cache->Exists(name)) {
        auto bytes = cache->Read(name);
        if (!bytes) co_return;
        auto texture = platform.codec ? platform.codec->Decode(*bytes) : std::nullopt;
        if (!texture) {
            // A damaged file would show garbage on every trigger; dropping it fetches it anew.
            cache->Remove(name);
            co_return;
        }
        // Checked after the wait, because another routine may have opened a banner in the
        // meantime.
        if (!isBanner) ShowBanner(*texture, link);
    } else {
        // The new routine takes its strings by value, since these locals end with this one.
        game_.StartRoutine(WWWBannerImage(imageUrl, link));
    }
}

engine::TimedRoutine CrossPromotionBanner::WWWBannerImage(std::string imageUrl,
                                                          std::string bannerLink) {
    const GamePlatform& platform = game_.Platform();
    if (!platform.web) co_return;
    WebRequestPtr request = platform.web->GetImage(imageUrl);
    co_await request;
    if (request->result != WebRequest::Result::Success) co_return;
    Texture texture = request->texture;
    std::string name = FileNameOf(imageUrl);
    if (name.size() < 3 || !platform.cache || !platform.codec) co_return;
    // The cached format follows the name's ending: "png" is stored as PNG and all else as JPEG.
    std::vector<uint8_t> bytes = LastThreeLower(name) == "png"
                                     ? platform.codec->EncodePng(texture)
                                     : platform.codec->EncodeJpeg(texture, 75);
    // A picture that could not be stored is not shown.
    if (bytes.empty() || !platform.cache->Write(name, bytes)) co_return;
    if (!isBanner) ShowBanner(texture, bannerLink);
}

void CrossPromotionBanner::ShowBanner(const Texture& texture, const std::string& bannerLink) {
    PopupHost& g = game_;
    if (!g._canvas || texture.Empty()) return;
    const float w = float(texture.width), h = float(texture.height);
    const Vec2 screen = g.WinSize();
    isBanner = true;

    ViewNode* view = g._canvas->AddChild(
        PopupHost::CreateImage("BannerView", "", screen, Color{0, 0, 0, 0.3f}, ImageType::Sliced));
    engine::dialog::Dim(*view->GetComponent<engine::ImageView>());
    view->localPosition = {0, 0, 0};
    view->SetAsLastSibling();
    NodeRef viewRef = view;

    engine::SpritePtr sprite =
        engine::Sprite::FromPixels(texture.width, texture.height, *texture.rgba);
    ViewNode* picture = view->AddChild(
        PopupHost::CreateImage("Banner", sprite, Vec2{0, 0}, kWhite, ImageType::Sliced));
    Vec2 centre = g.PopupCentre();
    picture->localPosition = {centre.x, centre.y, 0};
    if (screen.x < w * 1.2f || screen.y < h * 1.2f) {
        // Shrinks the picture until 1.2 times its size fits the screen both ways. A 1000 by 500
        // picture on a 600 by 1000 screen has ratios 2 and 0.6, so the scale is 1/2.
        float s = 1 / std::max(w * 1.2f / screen.x, h * 1.2f / screen.y);
        picture->localScale = {s, s, 1};
    }

    // Both buttons hold a copy of this closure. The view is looked up through its reference, so a
    // view already gone is skipped, while isBanner is cleared either way to let a later banner
    // open.
    auto close = [this, viewRef] {
        if (ViewNode* v = viewRef.Get()) v->Destroy();
        isBanner = false;
    };
    ViewNode* download = picture->AddChild(PopupHost::CreateButton(
        "Download", "Images/bt_green", Vec2{280, 70},
        [this, bannerLink, close] {
            // The link comes from a server: the opener's allow-list decides what may open.
            if (UrlOpener* opener = game_.Platform().urlOpener) opener->Open(bannerLink);
            game_.PlaySound(game_.buttonSound, 0);
            close();
        },
        "", ""));
    // Positions count from the picture's centre, so this is about 80 above its bottom edge; for a
    // height of 500 it is -170. The floor keeps odd sizes on whole units.
    download->localPosition = {0, 80 - std::floor(h / 2), 0};
    ViewNode* label = download->AddChild(
        PopupHost::CreateLabel("Download", PopupHost::COMMON_FONT, engine::Tr("DOWNLOAD"), 35,
                               kWhite, Vec2{240, 80}, TextAnchor::MiddleCenter, 1));
    label->localPosition = {0, 0, 0};
    label->AddComponent<engine::Outline>()->effectColor = Color{0.5f, 0.5f, 0.5f, 1};

    ViewNode* closeButton = picture->AddChild(PopupHost::CreateButton(
        "Close", "Images/bt_close", Vec2{0, 0},
        [this, close] {
            game_.PlaySound(game_.buttonSound, 0);
            close();
        },
        "", ""));
    closeButton->localPosition = {std::floor(w / 2) - 15, std::floor(h / 2) - 15, 0};

    // A frame behind the picture that holds it and its two buttons.
    ViewNode* frame = Place(view,
                            PopupHost::CreateImage("Popup", engine::dialog::kFrameSprite,
                                                   Vec2{0, 0}, kWhite, ImageType::Sliced),
                            {centre.x, centre.y});
    frame->SetAsFirstSibling();
    // The picture's size is multiplied by its scale because the frame is its sibling and does not
    // inherit the shrinking.
    frame->size = {w * picture->localScale.x + 2 * engine::dialog::kButtonInset,
                   h * picture->localScale.y + 2 * engine::dialog::kButtonInset};
    engine::dialog::FitFrame(*frame, picture);
    engine::dialog::FitRoom(*frame, g.PopupRoom(), g.PopupCentre(), picture);

    game_.Platform().prefs->SetString(BannerKey(), FormatUtc(engine::UtcClock::Current().Now()));
}

void CrossPromotionBanner::OnForeground() {
    PreferenceStore& prefs = *game_.Platform().prefs;
    engine::UtcTime now = engine::UtcClock::Current().Now();
    std::string text = prefs.GetString(BannerKey(), "");
    // The first run only starts the clock, so a new player sees no banner until four hours have
    // passed.
    if (text.empty()) {
        text = FormatUtc(now);
        prefs.SetString(BannerKey(), text);
    }
    auto last = ParseUtc(text);
    if (!last) return;
    // The comparison is strict: after a banner at 08:00, a return at exactly 12:00 asks nothing, a
    // second later it does.
    if (*last + std::chrono::hours(4) < now) game_.StartRoutine(WWWBannerInfo());
}

}  // namespace velmora
