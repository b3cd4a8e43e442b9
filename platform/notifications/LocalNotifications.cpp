/*
 * Keeps the notification schedule in a store, delivers what has come due and settles permission
 * requests. Frame work comes in through a component on the overlay root, which calls Tick: it
 * answers waiting requests, reaps ended posts and starts a delivery round once kDeliverySeconds
 * have passed. DeliverDue claims each due record in the store before the poster gets it. A request
 * shares its status with the service, so Tick or the prompt's Answer can change it after the
 * caller has received it. Without a store, changes to the schedule are dropped and CheckStatus
 * reports Unavailable.
 */
#include "platform/notifications/LocalNotifications.h"

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/DebugLog.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/UtcClock.h"

namespace velmora {

namespace {

constexpr const char* kPermissionKey = "permission";

// Runs the service's frame work from the overlay root; it keeps only a weak hold on the work so
// the service may end before the loop does.
template <class Work>
class Ticker : public engine::Component {
  public:
    explicit Ticker(std::weak_ptr<Work> tick) : tick_(std::move(tick)) {}
    void Update(float) override {
        // The locked pointer keeps the work alive for the whole call, even if the service lets go
        // of it meanwhile.
        if (auto t = tick_.lock()) t->run();
    }
    // Once the service is gone the component may still sit on the overlay, but it then reports
    // kIdle and asks for no more updates.
    double NextUpdateIn() const override {
        auto t = tick_.lock();
        return t ? t->dueIn() : kIdle;
    }

  private:
    std::weak_ptr<Work> tick_;
};

// The caller's side of a request. It owns the status jointly with the service, so a later answer
// shows at the next Status call and the request stays readable after the service has ended.
class LocalRequest : public PermissionRequest {
  public:
    explicit LocalRequest(std::shared_ptr<PermissionStatus> status) : status_(std::move(status)) {}
    PermissionStatus Status() const override { return *status_; }

  private:
    std::shared_ptr<PermissionStatus> status_;
};

}  // namespace

// The service's side of a request: the status it shares with the caller, and the frame of the
// request, which Tick compares so as not to answer within that same frame.
struct LocalNotifications::RequestState {
    std::shared_ptr<PermissionStatus> status;
    long madeInFrame = 0;
};

std::vector<engine::SimKey> LocalNotifications::SimKeys() {
    return {{"notifications.permission",
             {"ask", "grant", "deny", "pending"},
             0,
             0,
             "answer to the notification permission (ask: the player answers; pending: never)"},
            {"notifications.settings",
             {"ok", "fail"},
             0,
             0,
             "whether the notification settings page opens"}};
}

bool LocalNotifications::SetSimOption(Options& options, const std::string& key,
                                      const std::string& value) {
    if (key == "notifications.permission") {
        // "ask" is kept as an empty text, which RequestPermission takes as no preset answer.
        if (value == "ask") return options.permissionAnswer.clear(), true;
        if (value != "grant" && value != "deny" && value != "pending") return false;
        options.permissionAnswer = value;
        return true;
    }
    if (key == "notifications.settings") {
        if (value != "fail" && value != "ok") return false;
        options.settingsFail = value == "fail";
        return true;
    }
    return false;
}

LocalNotifications::LocalNotifications(LocalNotificationsSetup setup, Options options)
    : setup_(std::move(setup)), options_(std::move(options)), poster_(setup_.appName) {
    store_ = NotificationStore::Open(setup_.dataDir, storeProblem_);
    if (!storeProblem_.empty()) engine::DebugLog("Notifications: " + storeProblem_);
    // Open can leave a message even when it returns a store. The message is logged, then cleared,
    // so that StoreProblem is empty whenever Persistent is true.
    if (store_) storeProblem_.clear();
    if (engine::ViewNode* overlay = setup_.overlay) {
        // The service holds the lasting reference to this work and the component only a weak one.
        // Both functions capture this, so they must not be called once the service is gone.
        tick_ = std::make_shared<TickWork>(
            TickWork{[this] { Tick(); }, [this] { return TickDueIn(); }});
        overlay->AddComponent<Ticker<TickWork>>(tick_);
    }
    // The interval starts now, so the first round from Tick comes kDeliverySeconds later unless
    // DeliverDue is called directly.
    lastDelivery_ = engine::UtcClock::Current().Now();
}

LocalNotifications::~LocalNotifications() {
    // This goes first: from here on the component's lock fails and no frame can call into a
    // service that is being taken down.
    tick_.reset();
    if (engine::ViewNode* n = node_.Get()) n->DestroyImmediate();
}

// --- the schedule ---

void LocalNotifications::RegisterChannel(const NotificationChannel& channel) {
    if (store_ && !store_->PutChannel(channel))
        engine::DebugLog("Notifications: " + store_->LastError());
}

NotificationStatus LocalNotifications::CheckStatus(int id) {
    if (!store_) return NotificationStatus::Unavailable;
    // An empty result means that the read failed. It is logged, and the caller gets the same
    // answer as with no store at all.
    auto status = store_->Status(id);
    if (!status) engine::DebugLog("Notifications: " + store_->LastError());
    return status.value_or(NotificationStatus::Unavailable);
}

void LocalNotifications::Cancel(int id) {
    if (store_ && !store_->Remove(id)) engine::DebugLog("Notifications: " + store_->LastError());
}

void LocalNotifications::Update(int id, const Notification& n, const std::string& channel) {
    // Replacing a pending record is what an update is; a gone one comes back, as on a phone.
    Schedule(id, n, channel);
}

void LocalNotifications::Schedule(int id, const Notification& n, const std::string& channel) {
    // A time that does not fit is turned away before the store is touched, so an earlier record
    // under the same id stays as it was.
    if (!engine::FitsUtcTime(n.fireTime)) {
        engine::DebugLog("Notifications: fire time out of range for " + std::to_string(id));
        return;
    }
    if (store_ && !store_->PutPending(id, channel, n))
        engine::DebugLog("Notifications: " + store_->LastError());
}

void LocalNotifications::BeginBatch() {
    if (store_) store_->Begin();
}

void LocalNotifications::CommitBatch() {
    if (store_ && !store_->Commit()) engine::DebugLog("Notifications: " + store_->LastError());
}

std::vector<StoredNotification> LocalNotifications::List() {
    return store_ ? store_->List() : std::vector<StoredNotification>{};
}

// --- the permission ---

bool LocalNotifications::Allowed() {
    // Only a stored "allowed" counts; with no store or no answer so far, notifications are off.
    return store_ && store_->Setting(kPermissionKey) == "allowed";
}

void LocalNotifications::StorePermission(bool allowed) {
    if (allowed) poster_.Allowed();
    if (store_ && !store_->SetSetting(kPermissionKey, allowed ? "allowed" : "denied"))
        engine::DebugLog("Notifications: " + store_->LastError());
}

void LocalNotifications::SetAllowed(bool allowed) {
    StorePermission(allowed);
}

bool LocalNotifications::HasPermission(const std::string& permission) {
    return permission == kPostPermission && Allowed();
}

// A preset answer from the options comes before the stored one, and the stored one before asking
// the player. A stored answer is already in the request when it returns; the prompt and a preset
// grant or deny change it later.
std::unique_ptr<PermissionRequest> LocalNotifications::RequestPermission() {
    auto state = std::make_shared<RequestState>();
    state->status = std::make_shared<PermissionStatus>(PermissionStatus::RequestPending);
    state->madeInFrame = engine::FrameTime(setup_.overlay).frameCount;
    auto request = std::make_unique<LocalRequest>(state->status);
    const std::string& a = options_.permissionAnswer;
    if (a == "pending") return request;  // never answered
    if (a == "grant" || a == "deny") {
        waiting_.push_back(state);
        return request;
    }
    auto stored = store_ ? store_->Setting(kPermissionKey) : std::nullopt;
    if (stored == "allowed" || stored == "denied") {
        *state->status = stored == "allowed" ? PermissionStatus::Allowed : PermissionStatus::Denied;
        return request;
    }
    if (!setup_.overlay) {
        *state->status = PermissionStatus::NotRequested;  // nobody to ask
        return request;
    }
    prompted_.push_back(state);
    // Requests made while the prompt is open join the same list, and one Answer settles them all.
    if (screenKind_ != Screen::Prompt) BuildPrompt();
    return request;
}

void LocalNotifications::Answer(bool allowed) {
    StorePermission(allowed);
    for (auto& s : prompted_)
        *s->status = allowed ? PermissionStatus::Allowed : PermissionStatus::Denied;
    prompted_.clear();
    CloseScreen();
}

void LocalNotifications::Tick() {
    // A request answered by --sim is answered on a later frame, as a real prompt would be.
    std::vector<std::shared_ptr<RequestState>> still;
    for (auto& s : waiting_) {
        // A request made in frame 100 is kept while the count is still 100 and answered from 101
        // on.
        if (s->madeInFrame >= engine::FrameTime(setup_.overlay).frameCount) {
            still.push_back(s);
            continue;
        }
        bool allowed = options_.permissionAnswer == "grant";
        StorePermission(allowed);
        *s->status = allowed ? PermissionStatus::Allowed : PermissionStatus::Denied;
    }
    waiting_ = std::move(still);

    if (poster_.Running() > 0 && poster_.Collect(false) > 0)
        engine::DebugLog("Notifications: notify-send reported an error");
    engine::UtcTime now = engine::UtcClock::Current().Now();
    if (now - lastDelivery_ >= std::chrono::seconds(int(kDeliverySeconds))) {
        // The player sees the game itself; a game in the background posts like the timer does.
        engine::FrameLoop* loop = setup_.overlay ? setup_.overlay->Loop() : nullptr;
        // Not waiting keeps the frame from stalling on notify-send; Tick reaps those runs on later
        // frames.
        DeliverDue(false, loop && loop->Paused());
    }
}

// Zero asks for a call on the next frame, for as long as a request waits or a post runs. Otherwise
// it is the rest of the interval: 45 seconds after the last round it gives 15, and after 75 it
// gives 0 instead of -15.
double LocalNotifications::TickDueIn() const {
    if (!waiting_.empty() || poster_.Running() > 0) return 0;
    std::chrono::duration<double> since = engine::UtcClock::Current().Now() - lastDelivery_;
    return std::max(0.0, kDeliverySeconds - since.count());
}

// --- delivery ---

LocalNotifications::Delivery LocalNotifications::DeliverDue(bool wait, bool post) {
    Delivery d;
    engine::UtcTime now = engine::UtcClock::Current().Now();
    // Set before anything can fail, so a store that cannot be read is tried again after a full
    // interval and not on every frame.
    lastDelivery_ = now;
    if (!store_) return d.storeFailed = true, d;
    auto due = store_->Due(now);
    if (!due) {
        engine::DebugLog("Notifications: " + store_->LastError());
        return d.storeFailed = true, d;
    }
    // Read once, so all records of a round are treated alike.
    bool allowed = Allowed();
    // One at a time, each marked delivered before it is posted: a kill loses at most the one
    // between the two, and no reminder is ever shown twice, even by two runs at once.
    for (auto& r : *due) {
        // Three outcomes: no value means the store failed, false that the record was already
        // taken, true that it is ours. A failure ends the round, and the records not reached stay
        // unclaimed.
        auto claimed = store_->Claim(r.id);
        if (!claimed) {
            engine::DebugLog("Notifications: " + store_->LastError());
            d.storeFailed = true;
            break;
        }
        if (!*claimed) continue;  // another run took it
        d.delivered.push_back(r.id);
        // By now the record is claimed and listed as delivered, so one that is not posted here
        // will not come up again in a later round.
        if (!allowed || !post) continue;
        switch (poster_.Post(setup_.iconFile, r.notification.title, r.notification.text)) {
            case DesktopPoster::Result::Started:
                ++d.posted;
                break;
            case DesktopPoster::Result::Absent:
                d.absent = true;
                break;
            case DesktopPoster::Result::Failed:
                ++d.failedPosts;
                break;
        }
        // The command waits for each post, so that no later one is marked while it is out.
        if (wait) d.failedPosts += poster_.Collect(true);
    }
    // Reaps runs left over from an earlier round that did not wait, which the loop misses when it
    // posts nothing.
    if (wait) d.failedPosts += poster_.Collect(true);
    if (!d.delivered.empty())
        engine::DebugLog("Notifications: delivered " + std::to_string(d.delivered.size()) +
                         (!allowed ? " (notifications are off: not shown)"
                          : !post  ? " (the game is in front: not shown)"
                                   : ""));
    return d;
}

}  // namespace velmora
