// Game services on a desktop: a local player profile in the data directory, a sign-in prompt and
// the leaderboard and achievement screens drawn on the overlay layer. Completions are delivered
// on a later frame by a component on the overlay node "GameServices", like the phone's SDK does.
// That node is active (and so takes every touch) only while a screen is open or a completion is
// due.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/SimKey.h"
#include "platform/engine/ViewNode.h"
#include "platform/gameservices/GameServices.h"
#include "platform/gameservices/GameServicesProfile.h"

namespace velmora {

struct LocalGameServicesOptions {
    std::string signinAnswer;  // "" ask the player, "accept", "cancel", "fail"
    bool silentFails = false;  // silent sign-in never succeeds
};

class LocalGameServices : public GameServices {
  public:
    struct Achievement {
        std::string id;
        std::string name;
    };
    struct Leaderboard {
        std::string id;
        std::string name;
    };
    using Options = LocalGameServicesOptions;
    // The --sim keys: gameservices.signin=accept|cancel|fail|ask, gameservices.silent=fail|ok.
    static std::vector<engine::SimKey> SimKeys();
    // False when the key or the value is not one of these; the options stay as they were.
    static bool SetSimOption(Options& options, const std::string& key, const std::string& value);

    static constexpr const char* kNodeName = "GameServices";
    static constexpr const char* kProfileFile = "gameservices.txt";

    // overlay: the frame loop's overlay root; winSize: the screen in layout units.
    LocalGameServices(const std::string& dataDir, engine::ViewNode* overlay, engine::Vec2 winSize,
                      std::vector<Achievement> achievements, Leaderboard leaderboard,
                      Options options = {});
    ~LocalGameServices() override;
    LocalGameServices(const LocalGameServices&) = delete;
    LocalGameServices& operator=(const LocalGameServices&) = delete;

    void Authenticate(bool interactive, std::function<void(SignInStatus)> done) override;
    bool IsAuthenticated() const override { return authenticated_; }
    void ShowLeaderboard(const std::string& leaderboardId) override;
    void ShowAchievements() override;
    void ReportProgress(const std::string& achievementId, double progress,
                        std::function<void(bool)> done) override;
    void ReportScore(int64_t score, const std::string& leaderboardId,
                     std::function<void(bool)> done) override;

    // Not on the phone's interface: the player signs out in the platform's own settings.
    void SignOut();

    const GameServicesProfile& Profile() const { return profile_; }
    const std::string& ProfilePath() const { return profilePath_; }
    // The node "GameServices" on the overlay, while it exists; the open screen is its child.
    engine::ViewNode* Node() const { return node_.Get(); }
    engine::ViewNode* OpenScreen() const { return screen_.Get(); }

  private:
    enum class Screen { None, SignIn, Leaderboard, Achievements };

    engine::ViewNode* EnsureNode();
    void Later(std::function<void()> work);
    void Tick();
    void RefreshActive();
    bool Persist();
    void Complete(SignInStatus status, std::function<void(SignInStatus)> done);
    void Answer(SignInStatus status);

    engine::ViewNode* BeginScreen(Screen kind, const char* name);
    void CloseScreen();
    void BuildSignIn();
    void BuildLeaderboard(const Leaderboard& board);
    void BuildAchievements();

    std::string profilePath_;
    engine::NodeRef overlay_;
    engine::Vec2 winSize_;
    std::vector<Achievement> achievements_;
    Leaderboard leaderboard_;
    Options options_;
    GameServicesProfile profile_;
    bool profileKept_ = false;  // the file could not be read: this run never writes over it
    bool authenticated_ = false;

    engine::NodeRef node_;
    engine::NodeRef screen_;
    Screen screenKind_ = Screen::None;
    struct Pending {
        long frame;
        std::function<void()> work;
    };
    std::vector<Pending> pending_;
    std::vector<std::function<void(SignInStatus)>> promptWaiters_;
};

}  // namespace velmora
