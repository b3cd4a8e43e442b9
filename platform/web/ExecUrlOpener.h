// Opens a link in the desktop's browser by starting an opener program (xdg-open). Only web and
// store links pass; anything else is logged and dropped, because links may come from a server.
#pragma once

#include <string>

#include "platform/web/UrlOpener.h"

namespace velmora {

class ExecUrlOpener : public UrlOpener {
  public:
    // The opener program is looked up in PATH; a test may name one that does not exist.
    explicit ExecUrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}

    bool Open(const std::string& link) override;

    // The link the desktop opens in place of this one: store links become the store's web page.
    // Empty when the link is refused.
    static std::string Translate(const std::string& link);

    static constexpr size_t kMaxLength = 2048;

  private:
    std::string program_;
};

}  // namespace velmora
