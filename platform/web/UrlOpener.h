// Opens a link in the system's browser or store, like the phone's "open URL" call. Only web and
// store links pass; anything else is logged and dropped, because links may come from a server.
#pragma once

#include <string>

namespace velmora {

class UrlOpener {
  public:
    // The opener program is looked up in PATH; a test may name one that does not exist.
    explicit UrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
    virtual ~UrlOpener() = default;

    // Starts the opener with the link and returns at once; false when the link is refused or no
    // opener is installed.
    virtual bool Open(const std::string& link);

    // The link the desktop opens in place of this one: store links become the store's web page.
    // Empty when the link is refused.
    static std::string Translate(const std::string& link);

    static constexpr size_t kMaxLength = 2048;

  private:
    std::string program_;
};

}  // namespace velmora
