// The calendar as the game sends it: fire times in local time (TZ), the status query first, the
// cancel of a delivered one, update versus schedule, and the rows that send nothing.
#include <functional>

#include "Assets/Scripts/Utilities.h"
#include "GameFixture.h"
#include "NotificationsFake.h"
#include "platform/engine/LocalTime.h"
#include "platform/notifications/SystemSettings.h"

using namespace testing_game;
using engine::LocalDateTime;
using velmora::NotificationStatus;

namespace {

// A diamond followed by the selector that asks for its text form instead of the emoji.
constexpr const char* kPrefix = "\u2666\uFE0E";

// The using lines make these members public here, because the lambdas and free functions of kCases
// reach them from outside the class. The fake is hooked into the platform in the constructor,
// before a test starts the game.
struct NotificationsGame : GameFixture {
    using GameFixture::clock;
    using GameFixture::game;
    using GameFixture::random;
    FakeNotifications fake;
    NotificationsGame() { platform.notifications = &fake; }

    // Starts the game at utc, then forgets what start-up sent so a case sees only its own calls.
    void StartAt(const char* utc) {
        // The clock comes first, since the game already sends its calendar while starting and
        // reckons the dates from this time.
        clock.Set(Utc(utc));
        StartGame(false);
        // Only the log is emptied. The entries from start-up stay, so a later send for the same id
        // finds a pending one and updates it unless the case puts another state there.
        fake.calls.clear();
    }
    // Throws if the id has no entry, which fails the test instead of comparing an invented time.
    LocalDateTime Fire(int id) { return fake.entries.at(id).n.fireTime; }
    // Overwrites what start-up left under this id and logs nothing, so the check still sees only
    // the game's own calls.
    void Put(int id, NotificationStatus status, LocalDateTime fire) {
        velmora::Notification n;
        n.title = "earlier";
        n.fireTime = fire;
        fake.entries[id] = {n, status, "default_channel"};
    }
};

LocalDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return {y, mo, d, h, mi, s};
}

// One row of the calendar's rules. The game starts at utc in the given zone, then arrange, act and
// check run in that order on the same fixture.
struct Case {
    const char* name;
    const char* zone;
    const char* utc;
    std::function<void(NotificationsGame&)> arrange;
    std::function<void(NotificationsGame&)> act;
    std::function<void(NotificationsGame&)> check;
};

void SendAll(NotificationsGame& t) {
    t.game->SendNotifications();
}

const Case kCases[] = {
    {"on 31 December 1001 fires on 1 January of the next year, 12:00 to 20:00 local",
     "Europe/Berlin", "2026-12-31T10:00:00.0000000Z",
     [](NotificationsGame& t) { t.random.next = {12}; },
     [](NotificationsGame& t) {
         SendAll(t);
         // 1 January 2026 has passed, so the greeting goes to 2027, at the scripted hour 12. The
         // draw of 20 below covers the other end of the range.
         EXPECT_EQ(t.Fire(1001), At(2027, 1, 1, 12));
         t.random.next = {20};
         t.game->SendNotification(1001, "xxxx-01-01", "t", "b");
         EXPECT_EQ(t.Fire(1001), At(2027, 1, 1, 20));
         // No hours are scripted for these rounds; whichever is drawn, the day must hold and the
         // time must be a full hour from 12 to 20.
         for (int i = 0; i < 30; ++i) {
             t.game->SendNotification(1001, "xxxx-01-01", "t", "b");
             LocalDateTime f = t.Fire(1001);
             EXPECT_EQ(At(f.year, f.month, f.day), At(2027, 1, 1));
             EXPECT_TRUE(f.hour >= 12 && f.hour <= 20 && f.minute == 0 && f.second == 0);
         }
         EXPECT_EQ(t.random.asked.back(), (std::pair<int, int>{12, 20}));
     },
     [](NotificationsGame&) {}},
    {"in New York it is still 30 December there: 1001 also goes to next year", "America/New_York",
     "2026-12-31T03:00:00.0000000Z", [](NotificationsGame& t) { t.random.next = {15}; }, SendAll,
     [](NotificationsGame& t) { EXPECT_EQ(t.Fire(1001), At(2027, 1, 1, 15)); }},
    {"on 25 December at 22:00 local, 1007 keeps that day though the hour has passed",
     "Europe/Berlin", "2026-12-25T21:00:00.0000000Z",
     [](NotificationsGame& t) {
         // 17 is the 7 yearly rows plus the 10 rows with a full date.
         t.random.next = std::deque<int>(17, 14);  // every dated row draws 14
     },
     SendAll,
     [](NotificationsGame& t) {
         // Only the day counts: 14:00 is eight hours before the current 22:00, but the date is
         // still today's. The 24th is a past day, so 1006 moves to 2027.
         EXPECT_EQ(t.Fire(1007), At(2026, 12, 25, 14));
         EXPECT_EQ(t.Fire(1006), At(2027, 12, 24, 14));  // the day before moved on a year
     }},
    {"a greeting delivered on its day is cancelled and scheduled again for that day",
     "Europe/Berlin", "2027-01-01T12:30:00.0000000Z",
     [](NotificationsGame& t) {
         // It is 13:30 local time, so this one came half an hour ago.
         t.Put(1001, NotificationStatus::Delivered, At(2027, 1, 1, 13));
         t.random.next = {19};
     },
     SendAll,
     [](NotificationsGame& t) {
         // Once the delivered entry is cancelled there is nothing to update, so schedule follows.
         EXPECT_EQ(t.fake.CallsFor(1001),
                   (std::vector<std::string>{"status", "cancel", "schedule"}));
         EXPECT_EQ(t.Fire(1001), At(2027, 1, 1, 19));
     }},
    {"a yearly greeting delivered earlier is cancelled and scheduled for its next day",
     "Europe/Berlin", "2027-03-01T09:00:00.0000000Z",
     [](NotificationsGame& t) {
         t.Put(1002, NotificationStatus::Delivered, At(2027, 2, 14, 16));
         // Rows draw in table order: 1001 takes the 12, and 1002 takes the 13 that is checked
         // below.
         t.random.next = {12, 13};
     },
     SendAll,
     [](NotificationsGame& t) {
         EXPECT_EQ(t.fake.CallsFor(1002),
                   (std::vector<std::string>{"status", "cancel", "schedule"}));
         EXPECT_EQ(t.Fire(1002), At(2028, 2, 14, 13));
     }},
    {"sending twice leaves one pending notification per id; the second run updates",
     "Europe/Berlin", "2026-06-01T08:00:00.0000000Z", [](NotificationsGame&) {},
     [](NotificationsGame& t) {
         SendAll(t);
         size_t first = t.fake.entries.size();
         // Drops the first run's calls, so the check below sees one status query and one update
         // per id from the second run.
         t.fake.calls.clear();
         SendAll(t);
         EXPECT_EQ(t.fake.entries.size(), first);
     },
     [](NotificationsGame& t) {
         // 7 yearly, 6 lapse reminders, 101 and 102; no dated row of a past year.
         EXPECT_EQ(t.fake.entries.size(), 15u);
         for (auto& [id, e] : t.fake.entries) {
             EXPECT_EQ(t.fake.CallsFor(id), (std::vector<std::string>{"status", "update"})) << id;
             EXPECT_EQ(e.channel, "default_channel");
             EXPECT_EQ(e.status, NotificationStatus::Scheduled);
         }
     }},
    {"with the hourly bonus available no 101 is sent and an earlier one stays", "UTC",
     "2026-06-01T08:00:00.0000000Z",
     [](NotificationsGame& t) {
         velmora::SetBonuses(*t.game, {.isHourly = true});
         // Replaces any 101 that start-up sent; the title "earlier" shows later that the game left
         // this entry alone.
         t.Put(101, NotificationStatus::Scheduled, At(2026, 6, 1, 8, 5));
     },
     SendAll,
     [](NotificationsGame& t) {
         EXPECT_TRUE(t.fake.CallsFor(101).empty());
         EXPECT_EQ(t.Fire(101), At(2026, 6, 1, 8, 5));
         EXPECT_EQ(t.fake.entries.at(101).n.title, "earlier");
         EXPECT_EQ(t.fake.CallsFor(102), (std::vector<std::string>{"status", "update"}));
     }},
    {"an hourly notice for a bonus an hour away is 3599 or 3600 s off, in local time",
     "Asia/Kolkata", "2026-06-01T08:00:00.0000000Z",
     [](NotificationsGame& t) {
         velmora::SetBonuses(*t.game, {.hourly = t.clock.Now() + std::chrono::hours(1)});
     },
     SendAll,
     [](NotificationsGame& t) {
         // Converts the local fire time back through the zone in force, so it needs the case's TZ
         // to be still set.
         auto off = engine::ToUtc(t.Fire(101)) - t.clock.Now();
         auto s = std::chrono::duration_cast<std::chrono::seconds>(off).count();
         EXPECT_TRUE(s == 3599 || s == 3600) << s;
         // 08:00 UTC is 13:30 there, and an hour later gives 14:30.
         EXPECT_EQ(t.Fire(101), At(2026, 6, 1, 14, 30));  // 09:00 UTC in India
         auto& n = t.fake.entries.at(101).n;
         EXPECT_EQ(n.title, std::string(kPrefix) + "Hourly Free Credits🎁 are now available!");
         EXPECT_EQ(n.text, "💎Tap to Play VELMORA!!");
         EXPECT_EQ(n.smallIcon, "icon_0");
         EXPECT_EQ(n.largeIcon, "icon_1");
     }},
    {"dated rows of 2023 to 2025 in the past schedule nothing; a delivered one is cancelled",
     "Europe/Berlin", "2026-01-10T10:00:00.0000000Z",
     [](NotificationsGame& t) { t.Put(2402, NotificationStatus::Delivered, At(2024, 3, 31, 15)); },
     SendAll,
     [](NotificationsGame& t) {
         // 2402 is left out because it alone had been delivered. The others are asked for their
         // status and then dropped, with no cancel.
         for (int id : {2305, 2306, 2401, 2403, 2404, 2405, 2406, 2501, 2502}) {
             EXPECT_EQ(t.fake.CallsFor(id), (std::vector<std::string>{"status"})) << id;
             EXPECT_FALSE(t.fake.entries.count(id)) << id;
         }
         EXPECT_EQ(t.fake.CallsFor(2402), (std::vector<std::string>{"status", "cancel"}));
         EXPECT_FALSE(t.fake.entries.count(2402));
     }},
    {"a dated row still ahead is scheduled on its day", "Europe/Berlin",
     "2024-11-27T10:00:00.0000000Z", [](NotificationsGame& t) { t.random.next = {}; },
     [](NotificationsGame& t) {
         t.random.next = {16};
         // Sends the one row directly, so the scripted 16 goes to it and not to an earlier row of
         // the table.
         t.game->SendNotification(2405, "2024-11-28", "t", "b");
     },
     [](NotificationsGame& t) { EXPECT_EQ(t.Fire(2405), At(2024, 11, 28, 16)); }},
    {"delays of 0 or less touch nothing, not even the status", "UTC",
     "2026-06-01T08:00:00.0000000Z",
     [](NotificationsGame& t) { t.Put(203, NotificationStatus::Delivered, At(2026, 5, 1)); },
     [](NotificationsGame& t) {
         // These calls pass a delay as a number, where the dated rows pass a date string.
         t.game->SendNotification(203, int64_t(0), "t", "b");
         t.game->SendNotification(203, int64_t(-5), "t", "b");
         // Passed, the flag still false.
         velmora::SetBonuses(
             *t.game, {.hourly = t.clock.Now() - std::chrono::seconds(30), .isHourly = false});
         t.game->SendNotification(101, int64_t(-30), "t", "b");
     },
     [](NotificationsGame& t) {
         // Even the status query is skipped, so the delivered 203 is not cancelled.
         EXPECT_TRUE(t.fake.calls.empty());
         EXPECT_EQ(t.fake.entries.at(203).status, NotificationStatus::Delivered);
     }},
};

// The parameter is an index into kCases, so a case's title reaches the output through the trace
// below.
class CalendarCase : public NotificationsGame, public ::testing::WithParamInterface<size_t> {};

TEST_P(CalendarCase, Holds) {
    const Case& c = kCases[GetParam()];
    SCOPED_TRACE(c.name);
    // Must be set before StartAt, as start-up already computes local times, and it lasts until
    // check has run.
    ZoneForTest zone(c.zone);
    StartAt(c.utc);
    // Forgets the ranges drawn during start-up, so asked holds only the draws of this case.
    random.asked.clear();
    // Runs after the start, or the calendar sent at start-up would overwrite the entries it puts.
    c.arrange(*this);
    c.act(*this);
    c.check(*this);
}

INSTANTIATE_TEST_SUITE_P(Calendar, CalendarCase,
                         ::testing::Range(size_t(0), sizeof(kCases) / sizeof(kCases[0])));

TEST_F(NotificationsGame, StartUpRegistersTheChannelAsksAndThenSendsTheWholeCalendar) {
    ZoneForTest zone("Europe/Berlin");
    fake.permissionFramesLeft = 3;
    clock.Set(Utc("2026-12-31T10:00:00.0000000Z"));
    StartGame(false);
    ASSERT_GE(fake.calls.size(), 3u);
    EXPECT_EQ(fake.calls[0], "channel:default_channel");
    EXPECT_EQ(fake.calls[1], "permission");
    // The first row follows the permission request directly, while the answer is still pending.
    EXPECT_EQ(fake.calls[2], "status:1001");
    const velmora::NotificationChannel& ch = fake.channels.at(0);
    EXPECT_EQ(ch.name, "Default Channel");
    EXPECT_EQ(ch.description, "Generic notifications");
    EXPECT_EQ(ch.importance, 3);
    EXPECT_FALSE(ch.canShowBadge || ch.enableLights || ch.enableVibration || ch.canBypassDnd);

    // Status queries in table order: yearly, dated, lapse reminders, then the two notices.
    std::vector<int> order;
    // Cuts off the seven characters of "status:" and keeps the id.
    for (auto& call : fake.calls)
        if (call.rfind("status:", 0) == 0) order.push_back(std::stoi(call.substr(7)));
    EXPECT_EQ(order, (std::vector<int>{1001, 1002, 1003, 1004, 1005, 1006, 1007, 2305, 2306,
                                       2401, 2402, 2403, 2404, 2405, 2406, 2501, 2502, 203,
                                       207,  215,  301,  302,  303,  101,  102}));
    // Searching backwards from position 0 can match only there, so this tests that the title
    // begins with the prefix.
    for (auto& [id, e] : fake.entries)
        EXPECT_EQ(e.n.title.rfind(kPrefix, 0), 0u) << id;
    EXPECT_EQ(fake.entries.at(203).n.text, "Come back & Play 💎VELMORA! ");

    // The routine waits, frame by frame, while the request is pending; the calendar did not.
    EXPECT_EQ(game->RoutineCount(), 1u);
    // The fake answers pending three times and then Denied; by the end of these frames the routine
    // has its answer and is gone.
    Step(3);
    EXPECT_EQ(game->RoutineCount(), 0u);
}

// --- opening the notification settings ---

TEST(OpenNotificationSettings, StartsTheIntentAndEveryFailingStepEndsWithNothingHeld) {
    using velmora::Utilities;
    // Runs once without a failure and then once for each of the eight steps.
    for (int failAt = -1; failAt <= 7; ++failAt) {
        SCOPED_TRACE(failAt);
        FakeSettings fake;
        fake.failAt = failAt;
        bool opened = Utilities::OpenNotificationSettings(&fake);
        // Holds on success and on failure alike: each handle obtained on the way has been
        // released.
        EXPECT_TRUE(fake.live.empty());
        // The empty check comes first because back() on an empty vector is undefined.
        bool started = !fake.done.empty() && fake.done.back() == "start";
        EXPECT_EQ(started, failAt == -1);
        EXPECT_EQ(opened, started) << "a failed step is reported to the caller";
        if (failAt == -1) {
            EXPECT_EQ(fake.done,
                      (std::vector<std::string>{
                          "action:android.settings.APP_NOTIFICATION_SETTINGS",
                          "flags:" + std::to_string(0x10000000),
                          "extra:android.provider.extra.APP_PACKAGE=com.example.game", "start"}));
        }
        // A step after the failing one never runs.
        if (failAt >= 4) {
            // Steps 0 to 3 log nothing and 4 to 7 log one line each, so a failure at 6 leaves 6 -
            // 4 = 2 lines, the action and the flags.
            EXPECT_EQ(fake.done.size(), size_t(failAt - 4));
        }
    }
    EXPECT_FALSE(Utilities::OpenNotificationSettings(nullptr));  // no platform: nothing opens
}

}  // namespace
