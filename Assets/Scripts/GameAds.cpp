// Game.ShowInterstitial: the advertising SDK's interstitial, else the video-ad network's, else
// straight on.
#include "Game.h"
#include "GoogleMobileAdsScript.h"
#include "VideoAdsScript.h"

namespace velmora {

namespace {
bool Usable(const engine::Component* c) {
    return c && c->enabled && c->node() && c->node()->ActiveInHierarchy() &&
           !c->node()->IsDestroyed();
}
}  // namespace

void Game::ShowInterstitial(std::function<void()> callback) {
    if (Usable(_adMob) && _adMob->IsInterstitialLoaded()) return _adMob->ShowInterstitial(callback);
    if (Usable(_videoAds) && _videoAds->IsLoaded()) return _videoAds->ShowAd(callback);
    if (callback) callback();
}

}  // namespace velmora
