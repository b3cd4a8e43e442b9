// What the game asks of the system to open a link (the phone's "open URL" call). The desktop's
// implementation is ExecUrlOpener; tests put in one of their own.
#pragma once

#include <string>

namespace velmora {

class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    // Hands the link to the system and returns at once; false when it is refused or nothing
    // could be started.
    virtual bool Open(const std::string& link) = 0;
};

}  // namespace velmora
