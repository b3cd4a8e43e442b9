// Posts a notification to the desktop's notification service through notify-send (Debian's
// libnotify-bin), started without a shell: the title and the body are arguments of their own
// after "--", so no text can become an option or a command.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace velmora {

class DesktopPoster {
  public:
    enum class Result { Absent, Started, Failed };

    // The program searched for on PATH.
    static constexpr const char* kProgram = "notify-send";

    explicit DesktopPoster(std::string appName) : appName_(std::move(appName)) {}
    ~DesktopPoster();
    DesktopPoster(const DesktopPoster&) = delete;
    DesktopPoster& operator=(const DesktopPoster&) = delete;

    // The first executable notify-send on PATH, or "" when there is none.
    static std::string Find();
    // The words it is started with (argv[0] first).
    std::vector<std::string> Arguments(const std::string& program, const std::string& icon,
                                       const std::string& title, const std::string& body) const;

    Result Post(const std::string& icon, const std::string& title, const std::string& body);
    // The player allowed notifications in the game: a browser then asks its own question; a
    // desktop has none.
    void Allowed();
    // Collects the posts that have ended; wait: until all have, or a few seconds have passed
    // (a stuck one is then ended). Returns how many of the collected ones failed.
    int Collect(bool wait);
    size_t Running() const { return children_.size(); }

  private:
    std::string appName_;
    std::vector<pid_t> children_;
};

}  // namespace velmora
