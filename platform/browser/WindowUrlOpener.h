// Opens a link in a new browser tab with window.open(url, "_blank", "noopener"), through the
// desktop's allow-list: web and store links only, store links as the store's web page.
#pragma once

#include "platform/web/UrlOpener.h"

namespace velmora::browser {

class WindowUrlOpener : public UrlOpener {
  public:
    bool Open(const std::string& link) override;
};

}  // namespace velmora::browser
