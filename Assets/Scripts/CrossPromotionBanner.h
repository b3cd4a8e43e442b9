// The cross-promotion banner: the query, the picture download and its cache file, the banner view,
// and the foreground rule that paces them. Its routines run on Game's node.
#pragma once

#include <string>

#include "platform/engine/TimedRoutine.h"

namespace velmora {

class PopupHost;
struct Texture;

class CrossPromotionBanner {
  public:
    explicit CrossPromotionBanner(PopupHost& game) : game_(game) {}

    engine::TimedRoutine WWWBannerInfo();
    engine::TimedRoutine WWWBannerImage(std::string imageUrl, std::string bannerLink);
    void ShowBanner(const Texture& texture, const std::string& bannerLink);
    // The query address: the server, "/cross/?title=", then the platform and language.
    std::string BannerQueryUrl() const;
    // Back in the foreground: a new query when the last banner is more than four hours old.
    void OnForeground();
    // "image|link|..." into its first two fields; false when there is no banner in it.
    static bool SplitBannerBody(const std::string& body, std::string& image, std::string& link);

    bool IsBanner() const { return isBanner; }

  private:
    PopupHost& game_;
    bool isBanner = false;
};

}  // namespace velmora
