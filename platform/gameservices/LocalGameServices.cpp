/*
 * Plays the game-services platform on this machine, with a saved profile and screens drawn in the
 * game's own overlay. Requests are decided at the call, or by the sign-in prompt, but their
 * callbacks are queued and run by a driver node's Tick on a later frame. That one node also
 * carries the current screen and is switched on only while work waits or a screen is up. Profile
 * changes go through Persist, which refuses to write when the file on disk could not be read.
 */
#include "platform/gameservices/LocalGameServices.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "platform/engine/Component.h"
#include "platform/engine/DateTimeText.h"
#include "platform/engine/DebugLog.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/UtcClock.h"

namespace velmora {

namespace {

// Runs the service's frame work; it holds no state so the service may die before the node.
class Driver : public engine::Component {
  public:
    explicit Driver(std::function<void()> tick) : tick_(std::move(tick)) {}
    void Update(float) override {
        if (tick_) tick_();
    }

  private:
    std::function<void()> tick_;
};

}  // namespace

std::vector<engine::SimKey> LocalGameServices::SimKeys() {
    return {{"gameservices.signin",
             {"ask", "accept", "cancel", "fail"},
             0,
             0,
             "answer of the sign-in prompt (ask: the player answers)"},
            {"gameservices.silent", {"ok", "fail"}, 0, 0, "outcome of the silent sign-in"}};
}

// False for an unknown key or value, with the options left as they were. "ask" and an empty value
// both clear the answer, which is how Authenticate knows to prompt.
bool LocalGameServices::SetSimOption(Options& options, const std::string& key,
                                     const std::string& value) {
    if (key == "gameservices.signin") {
        if (value == "ask" || value.empty()) return options.signinAnswer.clear(), true;
        if (value != "accept" && value != "cancel" && value != "fail") return false;
        options.signinAnswer = value;
        return true;
    }
    if (key == "gameservices.silent") {
        if (value != "fail" && value != "ok") return false;
        options.silentFails = value == "fail";
        return true;
    }
    return false;
}

LocalGameServices::LocalGameServices(const std::string& dataDir, engine::ViewNode* overlay,
                                     engine::Vec2 winSize, std::vector<Achievement> achievements,
                                     Leaderboard leaderboard, Options options)
    : profilePath_(dataDir + "/" + kProfileFile),
      overlay_(overlay),
      winSize_(winSize),
      achievements_(std::move(achievements)),
      leaderboard_(std::move(leaderboard)),
      options_(std::move(options)) {
    // The error code overload keeps a failure from throwing; the game then runs on without a saved
    // profile.
    std::error_code ignored;
    std::filesystem::create_directories(dataDir, ignored);
    auto loaded = GameServicesProfile::Load(profilePath_);
    // Load gives nullopt for a file that is there but unreadable. The run then works on a fresh
    // profile in memory, and Persist never writes it.
    profileKept_ = !loaded;
    profile_ = loaded.value_or(GameServicesProfile{});
    const std::string& a = options_.signinAnswer;
    // Options can be filled without SetSimOption's check. An unknown answer matches none of
    // Authenticate's cases and so ends at the prompt.
    if (!a.empty() && a != "accept" && a != "cancel" && a != "fail")
        engine::DebugLog("GameServices: unknown sign-in answer \"" + a + "\"; asking the player");
}

LocalGameServices::~LocalGameServices() {
    // Destroyed at once, not at the frame's end, because the driver's callback holds this object's
    // pointer and must not tick again. Work still queued is dropped without its callbacks.
    if (engine::ViewNode* n = node_.Get()) n->DestroyImmediate();
}

// Gives the live driver node, or builds a new one if there is none yet or the old one was
// destroyed. Null when the overlay is gone.
engine::ViewNode* LocalGameServices::EnsureNode() {
    if (engine::ViewNode* n = node_.Get()) return n;
    engine::ViewNode* overlay = overlay_.Get();
    if (!overlay) {
        engine::DebugLog("GameServices: no overlay layer; nothing will complete");
        return nullptr;
    }
    auto node = engine::ViewNode::Make(kNodeName);
    node->size = winSize_;
    // Starts switched off; Later and BeginScreen switch it on when there is something to do.
    node->SetActive(false);
    node->AddComponent<Driver>([this] { Tick(); });
    node_ = overlay->AddChild(std::move(node));
    return node_.Get();
}

// Queues work stamped with the current frame, so that Tick holds it back until a later one.
void LocalGameServices::Later(std::function<void()> work) {
    pending_.push_back({engine::FrameTime(node_.Get()).frameCount, std::move(work)});
    if (engine::ViewNode* n = EnsureNode()) n->SetActive(true);
}

void LocalGameServices::Tick() {
    std::vector<Pending> due, waiting;
    const long frame = engine::FrameTime(node_.Get()).frameCount;
    // Work stamped with frame 7 waits through a tick in frame 7 and runs from frame 8 on.
    for (auto& p : pending_)
        (p.frame < frame ? due : waiting).push_back(std::move(p));
    // The queue is put back before the callbacks run, because a callback may make a new request.
    // That lands in pending_ and cannot disturb the loop over due.
    pending_ = std::move(waiting);
    for (auto& p : due)
        p.work();
    RefreshActive();
}

void LocalGameServices::RefreshActive() {
    if (engine::ViewNode* n = node_.Get()) n->SetActive(!pending_.empty() || screen_);
}

// True only if the profile reached the disk; false without trying when the existing file must be
// kept.
bool LocalGameServices::Persist() {
    return !profileKept_ && profile_.Save(profilePath_);
}

// The signed-in state changes inside the queued work, just before done, so the game does not see
// itself signed in ahead of the callback. A failed save does not undo the sign-in.
void LocalGameServices::Complete(SignInStatus status, std::function<void(SignInStatus)> done) {
    Later([this, status, done = std::move(done)] {
        if (status == SignInStatus::Success) {
            authenticated_ = true;
            if (!profile_.signedIn) {
                profile_.signedIn = true;
                Persist();
            }
        }
        if (done) done(status);
    });
}

void LocalGameServices::Authenticate(bool interactive, std::function<void(SignInStatus)> done) {
    // The silent path never opens a screen: it succeeds only if an earlier sign-in is remembered
    // and the options do not force a failure.
    if (!interactive) {
        bool remembered = profile_.signedIn && !options_.silentFails;
        return Complete(remembered ? SignInStatus::Success : SignInStatus::NotAuthenticated,
                        std::move(done));
    }
    if (authenticated_) return Complete(SignInStatus::Success, std::move(done));
    const std::string& a = options_.signinAnswer;
    if (a == "accept") return Complete(SignInStatus::Success, std::move(done));
    if (a == "cancel") return Complete(SignInStatus::Canceled, std::move(done));
    if (a == "fail") return Complete(SignInStatus::Failed, std::move(done));
    // A second request while the prompt is up waits for the same answer.
    promptWaiters_.push_back(std::move(done));
    if (screenKind_ != Screen::SignIn) BuildSignIn();
}

void LocalGameServices::Answer(SignInStatus status) {
    CloseScreen();
    auto waiters = std::move(promptWaiters_);
    promptWaiters_.clear();
    // Each waiter gets its own queued completion, and they run in the order they asked.
    for (auto& w : waiters)
        Complete(status, std::move(w));
}

void LocalGameServices::ShowLeaderboard(const std::string& leaderboardId) {
    if (!authenticated_) return engine::DebugLog("GameServices: not signed in; no leaderboard");
    if (leaderboardId != leaderboard_.id)
        return engine::DebugLog("GameServices: unknown leaderboard " + leaderboardId);
    BuildLeaderboard(leaderboard_);
}

void LocalGameServices::ShowAchievements() {
    if (!authenticated_) return engine::DebugLog("GameServices: not signed in; no achievements");
    BuildAchievements();
}

void LocalGameServices::ReportProgress(const std::string& achievementId, double progress,
                                       std::function<void(bool)> done) {
    bool known = false;
    for (auto& a : achievements_)
        known |= a.id == achievementId;
    // Infinity would otherwise pass the >= 100 test and unlock the achievement.
    bool ok = authenticated_ && known && std::isfinite(progress);
    // Progress below 100 is accepted but not stored: 40 reports true and changes nothing. A
    // repeated unlock keeps its first time.
    if (ok && progress >= 100 && !profile_.unlockedAt.count(achievementId)) {
        profile_.unlockedAt[achievementId] = FormatUtc(engine::UtcClock::Current().Now());
        ok = Persist();
    }
    Later([ok, done = std::move(done)] {
        if (done) done(ok);
    });
}

void LocalGameServices::ReportScore(int64_t score, const std::string& leaderboardId,
                                    std::function<void(bool)> done) {
    bool ok = authenticated_ && leaderboardId == leaderboard_.id;
    if (ok) {
        auto it = profile_.bestScores.find(leaderboardId);
        // Only a better score is written. With a best of 500, a report of 480 succeeds without a
        // save, while 510 replaces it and reports the save's result.
        if (it == profile_.bestScores.end() || score > it->second) {
            profile_.bestScores[leaderboardId] = score;
            ok = Persist();
        }
    }
    Later([ok, done = std::move(done)] {
        if (done) done(ok);
    });
}

// Scores and unlocks stay in the profile; only the remembered sign-in is cleared, so the next
// silent sign-in gives NotAuthenticated.
void LocalGameServices::SignOut() {
    authenticated_ = false;
    if (profile_.signedIn) {
        profile_.signedIn = false;
        Persist();
    }
    // These two screens need a signed-in player; an open sign-in prompt stays up.
    if (screenKind_ == Screen::Leaderboard || screenKind_ == Screen::Achievements) CloseScreen();
}

// Opens an empty screen of the window's size in place of the current one. Null without an overlay,
// so callers must check.
engine::ViewNode* LocalGameServices::BeginScreen(Screen kind, const char* name) {
    // A prompt pushed aside by another screen counts as dismissed.
    if (screenKind_ == Screen::SignIn) Answer(SignInStatus::Canceled);
    CloseScreen();
    engine::ViewNode* node = EnsureNode();
    if (!node) return nullptr;
    auto screen = engine::ViewNode::Make(name);
    screen->size = winSize_;
    screen_ = node->AddChild(std::move(screen));
    screenKind_ = kind;
    // Needed even for an existing node, since CloseScreen may just have switched it off.
    node->SetActive(true);
    node->SetAsLastSibling();  // a modal covers every other service's layer, the ad banner too
    return screen_.Get();
}

void LocalGameServices::CloseScreen() {
    // Destroy() leaves the deletion to the frame's end, so a button on the screen can close it
    // from its own handler.
    if (engine::ViewNode* s = screen_.Get()) s->Destroy();
    // Cleared by hand because the reference would still resolve until then, and RefreshActive
    // would keep the node switched on.
    screen_ = {};
    screenKind_ = Screen::None;
    RefreshActive();
}

}  // namespace velmora
