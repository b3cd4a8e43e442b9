// The game-services platform as the game sees it: sign-in, a leaderboard, achievements.
// Every completion arrives on a later frame, on the main thread, never inside the call.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace velmora {

enum class SignInStatus { Success, Canceled, Failed, NotAuthenticated };

class GameServices {
  public:
    virtual ~GameServices() = default;
    // interactive=false: never prompts. The completion comes on a later frame, on the main thread.
    virtual void Authenticate(bool interactive, std::function<void(SignInStatus)> done) = 0;
    virtual bool IsAuthenticated() const = 0;
    virtual void ShowLeaderboard(const std::string& leaderboardId) = 0;
    virtual void ShowAchievements() = 0;
    // progress 100.0 unlocks the achievement.
    virtual void ReportProgress(const std::string& achievementId, double progress,
                                std::function<void(bool)> done) = 0;
    virtual void ReportScore(int64_t score, const std::string& leaderboardId,
                             std::function<void(bool)> done) = 0;
};

}  // namespace velmora
