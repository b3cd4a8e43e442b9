// The notification channel, the calendar of local notifications and the permission request.
#include <chrono>

#include "Dialogs.h"
#include "FreeCreditsView.h"
#include "Game.h"
#include "Logger.h"
#include "Utilities.h"
#include "platform/engine/LocalTime.h"
#include "platform/engine/Messages.h"
#include "platform/engine/Random.h"
#include "platform/notifications/Notifications.h"

namespace velmora {

namespace {

// Schedules the game's local notifications from a fixed calendar and from the times of the free
// bonuses. SendNotifications walks the table and hands each row to one of two SendNotification
// overloads, by date or by delay, then adds notices for bonuses still waiting. Both overloads
// check the id's status, build a record and pass it to Hand, which updates a pending notification
// or schedules a new one. The ids must therefore stay distinct and stable, because they are what
// lets a repeated round replace entries instead of doubling them.
struct CalendarRow {
    int id;
    const char* date;  // "xxxx-MM-DD" every year, "YYYY-MM-DD" once; null for a delay row
    // 259200 is 3 days and 7776000 is 90. Each round counts from its own moment, so a new round
    // pushes a pending reminder further off.
    int64_t delay;     // seconds from sending
    const char* title;
    const char* body;
};

// In the order it is sent: yearly greetings, dated greetings, lapse reminders.
constexpr CalendarRow kCalendar[] = {
    {1001, "xxxx-01-01", 0, N_("Lucky New Year🎉 with 💎VELMORA!"), N_("💎Tap to Play VELMORA!!")},
    {1002, "xxxx-02-14", 0, N_("Happy Valentine's Day💝!"), N_("Come back & Enjoy 💎VELMORA!!")},
    {1003, "xxxx-03-17", 0, N_("Happy St. Patrick's Day🍀!"), N_("🍀Tap to Play VELMORA💎💎💎")},
    {1004, "xxxx-07-04", 0, N_("Play 💎VELMORA and celebrate this Independence Day🎉!"),
     N_("💎Tap to Play VELMORA!!")},
    {1005, "xxxx-10-31", 0, N_("💎VELMORA wishes you a spooky win this Halloween🎃!"),
     N_("💎Tap to Play VELMORA!!")},
    {1006, "xxxx-12-24", 0, N_("Merry Christmas🎄!!"), N_("Let's make a big win with 💎VELMORA!")},
    {1007, "xxxx-12-25", 0, N_("We hope your Christmas🎁 is lucky with 💎VELMORA!"),
     N_("💎Tap to Play VELMORA!!")},
    {2305, "2023-11-23", 0, N_("Happy Thanksgiving🎁!"), N_("Come and play 💎VELMORA!!")},
    {2306, "2023-11-24", 0, N_("Lucky Black Friday✨ with 💎VELMORA!"), N_("💎Tap to Play VELMORA!!")},
    {2401, "2024-02-10", 0, N_("Happy Lunar New Year🎆 with 💎VELMORA! GONG XI FA CAI!"),
     N_("💎Tap to Play VELMORA!!")},
    {2402, "2024-03-31", 0, N_("Happy Easter🐣!"), N_("Now open and play 💎VELMORA!")},
    {2403, "2024-05-12", 0, N_("💐Happy Mother's Day!!"), N_("Let's make big luck with 💎VELMORA! ")},
    {2404, "2024-06-16", 0, N_("👔Happy Father's Day!!"),
     N_("Your dream will come true with 💎VELMORA!")},
    {2405, "2024-11-28", 0, N_("Happy Thanksgiving🎁!"), N_("Come and play 💎VELMORA!!")},
    {2406, "2024-11-29", 0, N_("Lucky Black Friday✨ with 💎VELMORA!"), N_("💎Tap to Play VELMORA!!")},
    {2501, "2025-01-29", 0, N_("Happy Lunar New Year🎆 with 💎VELMORA! GONG XI FA CAI!"),
     N_("💎Tap to Play VELMORA!!")},
    {2502, "2025-04-20", 0, N_("Happy Easter🐣!"), N_("Now open and play 💎VELMORA!")},
    {203, nullptr, 259200, N_("You're missing your FREE CREDITS."),
     N_("Come back & Play 💎VELMORA! ")},
    {207, nullptr, 604800, N_("Come & check your LEADERBOARD RANK now! FREE CREDITS are ready!"),
     N_("💎Tap to Play VELMORA!!")},
    {215, nullptr, 1296000, N_("Let's enjoy lucky cherries🍒 and diamonds💎 with 💎VELMORA!!!"),
     N_("💎Tap to Play VELMORA!!")},
    {301, nullptr, 2592000, N_("💎VELMORA is waiting for your BIG WIN💰💰!!"),
     N_("💎Tap to Play VELMORA!!")},
    {302, nullptr, 5184000, N_("Just SPIN🍒 and get REWARDS on 💎VELMORA!!!"),
     N_("💎Tap to Play VELMORA!!")},
    {303, nullptr, 7776000, N_("Come & check your LEADERBOARD RANK now! FREE CREDITS are ready!"),
     N_("💎Tap to Play VELMORA!!")},
};

// N_ only marks the text for translation; Tr looks it up when the notice is sent, so the language
// in use at that moment decides the words.
constexpr const char* kHourlyTitle = N_("Hourly Free Credits🎁 are now available!");
constexpr const char* kDailyTitle = N_("Daily Free Credits🎁 are now available!");
constexpr const char* kBonusBody = N_("💎Tap to Play VELMORA!!");

// A delay past this is damage (a bonus time far in the future): the clock would overflow.
constexpr int64_t kLongestDelay = int64_t(100) * 365 * 86400;

Notification Record(const std::string& title, const std::string& message,
                    engine::LocalDateTime fire) {
    Notification n;
    n.title = title;
    n.text = message;
    n.smallIcon = "icon_0";
    n.largeIcon = "icon_1";
    n.fireTime = fire;
    return n;
}

// Takes the status as read before any Cancel. A delivered notification has been cancelled by then
// and goes through Schedule like an unknown one.
void Hand(Notifications& service, int id, NotificationStatus status, const Notification& n) {
    if (status == NotificationStatus::Scheduled)
        service.Update(id, n, Game::NOTIFICATION_CHANNEL);
    else
        service.Schedule(id, n, Game::NOTIFICATION_CHANNEL);
}

// Rounds towards zero and is negative for a past time. With 0.9 seconds left it gives 0, which
// SendNotification drops.
int64_t WholeSecondsUntil(engine::UtcTime when) {
    auto left = when - engine::UtcClock::Current().Now();
    return std::chrono::duration_cast<std::chrono::seconds>(left).count();
}

}  // namespace

// Registers the channel under the id that Hand passes with its notifications. Without a
// notification service it does nothing.
void Game::RegisterNotificationChannel() {
    if (!platform_.notifications) return;
    NotificationChannel channel;
    channel.id = NOTIFICATION_CHANNEL;
    channel.name = engine::Tr("Default Channel");
    channel.description = engine::Tr("Generic notifications");
    channel.importance = 3;
    platform_.notifications->RegisterChannel(channel);
}

// Waits frame by frame until the request is no longer pending. The answer is not returned;
// IsNotificationPermitted asks the service for it.
engine::TimedRoutine Game::RequestNotificationPermission() {
    if (!platform_.notifications) co_return;
    auto request = platform_.notifications->RequestPermission();
    while (request && request->Status() == PermissionStatus::RequestPending)
        co_await engine::NextFrame{};
}

// Sends the whole calendar again, then the bonus notices. Ids already pending are updated, so it
// can be called repeatedly, for instance after a change of language.
void Game::SendNotifications() {
    // One commit for the round: a kill keeps the old calendar or the new one.
    Notifications::Batch batch(platform_.notifications);
    for (const CalendarRow& row : kCalendar) {
        std::string title = std::string(NOTIFICATION_PREFIX) + engine::Tr(row.title);
        if (row.date)
            SendNotification(row.id, std::string(row.date), title, engine::Tr(row.body));
        else
            SendNotification(row.id, row.delay, title, engine::Tr(row.body));
    }
    // A bonus that is ready needs no notice; one still waiting is announced for the moment it
    // falls due.
    if (!freeCreditsView_->IsHourly()) SendBonusNotification(101);
    if (!freeCreditsView_->IsDaily()) SendBonusNotification(102);
}

// Takes 101 for the hourly bonus; any other id is treated as the daily one. If the time has
// already come, the delay is not positive and nothing is scheduled.
void Game::SendBonusNotification(int id) {
    bool hourlyNotice = id == 101;
    SendNotification(
        id,
        WholeSecondsUntil(hourlyNotice ? freeCreditsView_->Hourly() : freeCreditsView_->Daily()),
        std::string(NOTIFICATION_PREFIX) + engine::Tr(hourlyNotice ? kHourlyTitle : kDailyTitle),
        engine::Tr(kBonusBody));
}

void Game::OpenNotificationSettings() {
    if (!Utilities::OpenNotificationSettings(platform_.systemSettings))
        dialogs().ShowNotice(engine::Tr("Notifications"),
                             engine::Tr("Settings could not open.\nPlease try again later."));
}

// Without a notification service the answer is no.
bool Game::IsNotificationPermitted() const {
    return platform_.notifications &&
           platform_.notifications->HasPermission(Notifications::kPostPermission);
}

// Schedules by calendar date, in local time. A yearly date gets the current year first and moves
// to the next if its day is over; a full date in the past is dropped.
void Game::SendNotification(int id, const std::string& fireDate, const std::string& title,
                            const std::string& message) {
    Notifications* service = platform_.notifications;
    if (!service) return;
    NotificationStatus status = service->CheckStatus(id);
    // Before anything else: a shown greeting leaves the view even when nothing follows it.
    if (status == NotificationStatus::Delivered) service->Cancel(id);

    engine::LocalDateTime now = engine::LocalNow();
    std::string date = fireDate;
    size_t year = date.find("xxxx");
    if (year != std::string::npos) date.replace(year, 4, std::to_string(now.year));
    auto fire = engine::ParseDate(date);
    if (!fire) return VELMORA_LOG("notification " + std::to_string(id) + ": bad date " + fireDate);
    // Drawn anew on each call, so a later round may move a pending greeting to another hour of its
    // day.
    fire->hour = engine::Random::Shared().Range(12, 20);
    if (year != std::string::npos) {
        // On the day itself it stays, also when the hour has passed.
        if (engine::DayOfYear(*fire) < engine::DayOfYear(now)) *fire = engine::AddYears(*fire, 1);
    } else if (*fire < now) {
        return;
    }
    Hand(*service, id, status, Record(title, message, *fire));
}

// Schedules by a delay in seconds from now. A zero or negative delay returns before the service is
// touched, so a notification already shown under that id stays.
void Game::SendNotification(int id, int64_t delaySecond, const std::string& title,
                            const std::string& message) {
    if (delaySecond <= 0) return;
    Notifications* service = platform_.notifications;
    if (!service) return;
    // The limit is 3,153,600,000 seconds, far above the calendar's longest delay; anything beyond
    // it is logged and not scheduled.
    if (delaySecond > kLongestDelay)
        return VELMORA_LOG("notification " + std::to_string(id) + ": delay out of range");
    NotificationStatus status = service->CheckStatus(id);
    if (status == NotificationStatus::Delivered) service->Cancel(id);
    // Counted on the UTC clock, so a change to or from summer time does not move it.
    engine::UtcTime at = engine::UtcClock::Current().Now() + std::chrono::seconds(delaySecond);
    Notification n = Record(title, message, engine::ToLocal(at));
    // The instant goes along: in the hour a fall-back day repeats, the local time names two.
    n.fireAt = at;
    Hand(*service, id, status, n);
}

}  // namespace velmora
