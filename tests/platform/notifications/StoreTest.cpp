// The schedule on disk: what goes in comes back after a restart, and a hostile file (a link,
// garbage, rows that make no sense) never takes the schedule or anything else with it.
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "NotificationsFixture.h"
#include "platform/notifications/NotificationStore.h"

namespace velmora::testing {
namespace {

using engine::LocalDateTime;

// Covers one row left alone, one replaced and one removed, then reads them through a second
// service so that the answers come from the file.
TEST_F(NotificationsTest, ScheduleUpdateCancelAndStatusSurviveARestart) {
    LocalNotifications& s = Open({}, false);
    ASSERT_TRUE(s.Persistent()) << log_;
    EXPECT_EQ(s.CheckStatus(1001), NotificationStatus::Unknown);
    s.Schedule(1001, Note("♦︎Lucky New Year🎉", {2027, 1, 1, 14, 0, 0}), "default_channel");
    s.Schedule(203, Note("first", {2027, 1, 3, 11, 0, 0}), "default_channel");
    s.Schedule(102, Note("gone", {2027, 1, 1, 12, 0, 0}), "default_channel");
    // Same id as the row above, so the title and date are replaced and the list stays at one row
    // for 203.
    s.Update(203, Note("second", {2027, 1, 4, 11, 0, 0}), "default_channel");
    s.Cancel(102);

    Open({}, false);
    auto rows = service_->List();
    ASSERT_EQ(rows.size(), 2u);
    // Ordering by id would put 203 first; 1001 leads because 1 January comes before 4 January.
    EXPECT_EQ(rows[0].id, 1001);  // by fire time
    EXPECT_EQ(rows[0].notification.title, "♦︎Lucky New Year🎉");
    EXPECT_EQ(rows[0].notification.fireTime, (LocalDateTime{2027, 1, 1, 14, 0, 0}));
    EXPECT_EQ(rows[0].channel, "default_channel");
    EXPECT_EQ(rows[1].notification.title, "second");
    EXPECT_EQ(service_->CheckStatus(203), NotificationStatus::Scheduled);
    // A cancelled id looks just like one that was never scheduled.
    EXPECT_EQ(service_->CheckStatus(102), NotificationStatus::Unknown);
}

TEST_F(NotificationsTest, ALinkInPlaceOfTheFileIsNeverFollowed) {
    std::filesystem::create_directories(dir_ / "data");
    { std::ofstream(dir_ / "elsewhere") << "keep me"; }
    // The link sits exactly where the database would be, so opening it the ordinary way would read
    // from, and write into, the file it points at.
    ASSERT_EQ(::symlink((dir_ / "elsewhere").c_str(), (dir_ / "data/notifications.db").c_str()), 0);
    LocalNotifications& s = Open({}, false);
    EXPECT_FALSE(s.Persistent());
    // Unavailable says that there is no schedule to ask, unlike Unknown, which means that the
    // schedule was read and lacks the id.
    EXPECT_EQ(s.CheckStatus(1001), NotificationStatus::Unavailable);
    s.Schedule(1001, Note("t", {2027, 1, 1, 14, 0, 0}), "default_channel");  // quietly nothing
    std::ifstream in(dir_ / "elsewhere");
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "keep me");
}

// Unlike the link, a plain file that is not a database does not cost persistence: it is renamed
// and a new one takes its place.
TEST_F(NotificationsTest, AGarbageFileIsMovedAsideAndAFreshScheduleStarts) {
    std::filesystem::create_directories(dir_ / "data");
    { std::ofstream(dir_ / "data/notifications.db") << std::string(5000, 'x'); }
    LocalNotifications& s = Open({}, false);
    ASSERT_TRUE(s.Persistent()) << log_;
    s.Schedule(7, Note("t", {2027, 1, 1, 14, 0, 0}), "c");
    EXPECT_EQ(s.CheckStatus(7), NotificationStatus::Scheduled);
    bool aside = false;
    // Matches on the prefix, since the rest of the name is chosen when the file is moved.
    for (auto& e : std::filesystem::directory_iterator(dir_ / "data"))
        aside |= e.path().filename().string().rfind("notifications.db.damaged-", 0) == 0;
    EXPECT_TRUE(aside);
}

TEST_F(NotificationsTest, RowsThatMakeNoSenseAreSkippedAndLongOrBrokenTextIsCut) {
    // Lets the service create the tables, then closes it, so that the rows below can be put in
    // behind its back through plain SQLite.
    Open({}, false).Schedule(1, Note("fine", {2027, 1, 1, 14, 0, 0}), "c");
    service_.reset();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir_ / "data/notifications.db").c_str(), &db), SQLITE_OK);
    std::string big(10000, 'a');
    // Row 2 has status 7, row 3 falls on 30 February, and 99999999999 does not fit a 32-bit id.
    // Row 4 is sound but for its text: a title of 10000 letters and a body with the byte ff, which
    // cannot occur in UTF-8. The closing NULL leaves the fire instant unset, so the local time has
    // to serve.
    std::string sql =
        "INSERT INTO notifications VALUES(2,'c','bad status','b','i','i','2027-01-01T14:00:00',7,NULL);"
        "INSERT INTO notifications VALUES(3,'c','bad time','b','i','i','2027-02-30T14:00:00',1,NULL);"
        "INSERT INTO notifications VALUES(99999999999,'c','bad id','b','i','i',"
        "'2027-01-01T14:00:00',1,NULL);"
        "INSERT INTO notifications VALUES(4,'c','" +
        big +
        "',x'41ff42','i','i',"
        "'2027-01-02T14:00:00',2,NULL);";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    auto rows = Open({}, false).List();
    // Rows 1 and 4 remain: a bad id, date or status costs the row, while bad text is repaired and
    // the row kept.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, 1);
    EXPECT_EQ(rows[1].id, 4);
    EXPECT_EQ(rows[1].status, NotificationStatus::Delivered);
    EXPECT_EQ(rows[1].notification.title.size(), NotificationStore::kMaxText);
    // The bytes 41 ff 42 come back as three characters, with the bad one replaced and its
    // neighbours kept.
    EXPECT_EQ(rows[1].notification.text, "A?B");
    EXPECT_EQ(service_->CheckStatus(2), NotificationStatus::Unknown);
}

// A date the clock cannot hold (its nanoseconds from 1970 would overflow) is damage like any
// other: the row is skipped, never delivered, and the dates at the edges still work.
TEST_F(NotificationsTest, RowsDatedBeyondWhatTheClockHoldsAreSkippedAndNeverDelivered) {
    LocalNotifications& s = Open({}, false);
    // Signed 64-bit nanoseconds around 1970 run from September 1677 to April 2262, so all four
    // dates fall outside, two of them by only months.
    for (LocalDateTime far : {LocalDateTime{9999, 12, 31, 23, 0, 0},
                              {2262, 6, 1, 0, 0, 0},
                              {1677, 1, 1, 0, 0, 0},
                              {1, 1, 1, 0, 0, 0}})
        s.Schedule(50, Note("refused", far), "c");
    EXPECT_EQ(s.CheckStatus(50), NotificationStatus::Unknown) << "never scheduled";
    service_.reset();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir_ / "data/notifications.db").c_str(), &db), SQLITE_OK);
    const char* sql =
        "INSERT INTO notifications VALUES(1,'c','year 9999','b','i','i','9999-12-31T23:00:00',1,NULL);"
        "INSERT INTO notifications VALUES(2,'c','year 2262','b','i','i','2262-06-01T00:00:00',1,NULL);"
        "INSERT INTO notifications VALUES(3,'c','year 1677','b','i','i','1677-01-01T00:00:00',1,NULL);"
        "INSERT INTO notifications VALUES(4,'c','year 1','b','i','i','0001-01-01T00:00:00',1,NULL);"
        "INSERT INTO notifications VALUES(5,'c','year 1678','b','i','i','1678-01-01T00:00:00',1,NULL);"
        "INSERT INTO notifications VALUES(6,'c','year 2261','b','i','i','2261-12-31T23:59:59',1,NULL);";
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    LocalNotifications& again = Open({}, false);
    auto rows = again.List();
    // Rows 5 and 6 lie just inside the range and show that the check does not turn away usable
    // dates.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, 5);
    EXPECT_EQ(rows[1].id, 6);
    // The clock stands at the end of 2026, so 1678 is long due and 2261 is not. The years 1677 and
    // 1 are in the past as well, and would be delivered too if they were not skipped.
    EXPECT_EQ(again.DeliverDue(true).delivered, std::vector<int>{5});
    EXPECT_EQ(again.CheckStatus(1), NotificationStatus::Scheduled) << "left as it was";
    EXPECT_EQ(again.CheckStatus(6), NotificationStatus::Scheduled);
}

// The schedule keeps the instant: a reminder in the hour a fall-back day repeats fires at the
// one it was set for, whichever conversions ran before, and so does one just after a skipped hour.
TEST_F(NotificationsTest, AFireInstantInARepeatedOrSkippedHourIsDueThenAndNoEarlier) {
    using namespace std::chrono;
    // Builds the instant from UTC parts, so the expected moments do not pass through the local
    // conversion under test.
    auto utc = [](int y, unsigned mo, unsigned d, int h, int mi) {
        return engine::UtcTime(sys_days(year(y) / mo / d) + hours(h) + minutes(mi));
    };
    // Berlin turns back at 01:00 UTC on 31 October 2027: 00:30 UTC is 02:30 at +2 and 01:30 UTC is
    // 02:30 at +1. The two cases show the same local time an hour apart, which only the stored
    // instant can tell apart. New York does the same with 05:30 and 06:30 UTC.
    struct Case {
        const char* what;
        const char* zone;
        engine::UtcTime at;
        LocalDateTime shown;
    } cases[] = {
        {"Berlin, first 02:30", "Europe/Berlin", utc(2027, 10, 31, 0, 30), {2027, 10, 31, 2, 30, 0}},
        {"Berlin, second 02:30", "Europe/Berlin", utc(2027, 10, 31, 1, 30), {2027, 10, 31, 2, 30, 0}},
        {"Berlin, after the gap", "Europe/Berlin", utc(2027, 3, 28, 1, 30), {2027, 3, 28, 3, 30, 0}},
        {"New York, first 01:30", "America/New_York", utc(2027, 11, 7, 5, 30),
         {2027, 11, 7, 1, 30, 0}},
        {"New York, second 01:30", "America/New_York", utc(2027, 11, 7, 6, 30),
         {2027, 11, 7, 1, 30, 0}},
        {"New York, after the gap", "America/New_York", utc(2027, 3, 14, 7, 30),
         {2027, 3, 14, 3, 30, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::setenv("TZ", c.zone, 1);
        std::string why;
        auto store = NotificationStore::Open(dir_ / "data", why);
        ASSERT_TRUE(store) << why;
        Notification n = Note("reminder", engine::ToLocal(c.at));
        // Without this the row would carry just the local time, which in a repeated hour names two
        // instants.
        n.fireAt = c.at;
        ASSERT_TRUE(store->PutPending(7, "c", n));
        // One winter and one summer date, converted for their side effect alone: the C library may
        // settle an ambiguous local time by the offset it used last.
        for (LocalDateTime primer : {LocalDateTime{2027, 1, 15, 12, 0, 0},
                                     LocalDateTime{2027, 7, 15, 12, 0, 0}}) {
            engine::ToUtc(primer);
            // Checks both sides of the boundary: nothing one second before, the row at the very
            // instant. Due() leaves the row as it is, so the second primer finds it again.
            auto early = store->Due(c.at - seconds(1));
            ASSERT_TRUE(early);
            EXPECT_TRUE(early->empty()) << "an hour early, or a second";
            auto due = store->Due(c.at);
            ASSERT_TRUE(due);
            ASSERT_EQ(due->size(), 1u);
            EXPECT_EQ(due->front().notification.fireTime, c.shown) << "the local time shown";
        }
        // The store is closed before its directory goes, and the next zone starts with an empty
        // schedule.
        store.reset();
        std::filesystem::remove_all(dir_ / "data");
    }
    ::setenv("TZ", "Europe/Berlin", 1);
}

// A schedule written before fire instants were kept is brought up to date in place: its rows stay
// and are read from their local times.
TEST_F(NotificationsTest, AScheduleOfTheFirstVersionKeepsItsRowsAndGainsInstants) {
    std::filesystem::create_directories(dir_ / "data");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir_ / "data/notifications.db").c_str(), &db), SQLITE_OK);
    // This notifications table has eight columns, where the rows inserted in the tests above have
    // a ninth for the instant. The version is set to 1 so that opening it has to take the upgrade
    // path.
    const char* v1 =
        "PRAGMA journal_mode=WAL;"
        "CREATE TABLE channels(id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL, "
        "description TEXT NOT NULL, importance INTEGER NOT NULL);"
        "CREATE TABLE notifications(id INTEGER PRIMARY KEY NOT NULL, channel TEXT NOT NULL, "
        "title TEXT NOT NULL, body TEXT NOT NULL, small_icon TEXT NOT NULL, "
        "large_icon TEXT NOT NULL, fire_time TEXT NOT NULL, status INTEGER NOT NULL);"
        "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
        "PRAGMA application_id=1447841364;PRAGMA user_version=1;"
        "INSERT INTO notifications VALUES(203,'c','old','b','i','i','2027-01-03T14:00:00',1);"
        "INSERT INTO settings VALUES('permission','allowed');";
    ASSERT_EQ(sqlite3_exec(db, v1, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    std::string why;
    auto store = NotificationStore::Open(dir_ / "data", why);
    ASSERT_TRUE(store) << why;
    auto rows = store->List();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, 203);
    EXPECT_EQ(rows[0].notification.fireTime, (LocalDateTime{2027, 1, 3, 14, 0, 0}));
    EXPECT_EQ(store->Setting("permission"), "allowed");
    // A new row has to go in beside the old one, which shows that the upgraded table takes writes
    // as well as reads.
    ASSERT_TRUE(store->PutPending(207, "c", Note("new", {2027, 1, 8, 14, 0, 0})));
    store.reset();
    // Opening a second time checks that the upgraded file is accepted as current, with both rows
    // in it.
    auto again = NotificationStore::Open(dir_ / "data", why);
    ASSERT_TRUE(again) << why;
    EXPECT_EQ(again->List().size(), 2u);
    for (auto& e : std::filesystem::directory_iterator(dir_ / "data"))
        EXPECT_EQ(e.path().filename().string().find("damaged"), std::string::npos)
            << "nothing moved aside";
}

// A change that fails inside a batch (here a trigger refuses one row, ending the statement or
// the whole transaction) takes the batch with it: the file keeps the round before, the batch's
// later changes are not written on their own, and the next change after it works again.
TEST_F(NotificationsTest, ABatchWithAFailedChangeLeavesTheScheduleAsItWas) {
    // ABORT undoes the failing statement and leaves the transaction open, FAIL stops without
    // undoing what the statement did, and ROLLBACK ends the transaction. After ROLLBACK, later
    // statements would each commit by themselves unless the batch remembers that it has failed.
    for (const char* raise : {"ABORT", "ROLLBACK", "FAIL"}) {
        SCOPED_TRACE(raise);
        service_.reset();  // its close would take the next file's journal
        std::filesystem::remove_all(dir_ / "data");
        LocalNotifications* s = &Open({}, false);
        {
            Notifications::Batch batch(s);
            for (int id : {1001, 203, 207, 102})
                s->Schedule(id, Note("old", {2027, 1, 2, 12, 0, 0}), "c");
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir_ / "data/notifications.db").c_str(), &db), SQLITE_OK);
        // The trigger refuses inserts of id 207 alone, so the batch fails partway, with changes
        // both before and after it.
        std::string sql =
            "CREATE TRIGGER refuse BEFORE INSERT ON notifications WHEN NEW.id=207 "
            "BEGIN SELECT RAISE(" +
            std::string(raise) + ",'refused'); END";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
        s = &Open({}, false);
        // Emptied so that "refused" can only come from the batch below.
        log_.clear();
        {
            Notifications::Batch batch(s);
            // Two changes succeed before 207 is refused, and 102 and the permission follow it. All
            // must vanish: the first two by being rolled back, the last two by not being written.
            s->Update(1001, Note("new", {2027, 1, 3, 12, 0, 0}), "c");
            s->Cancel(203);
            s->Update(207, Note("new", {2027, 1, 3, 12, 0, 0}), "c");
            s->Update(102, Note("new", {2027, 1, 3, 12, 0, 0}), "c");
            s->SetAllowed(true);
        }
        EXPECT_NE(log_.find("refused"), std::string::npos) << log_;
        // Reopened so that the rows and the setting are read from the file, not from anything the
        // failed batch left in the service.
        s = &Open({}, false);
        auto rows = s->List();
        // Four rows means that the cancelled 203 is back.
        ASSERT_EQ(rows.size(), 4u);
        for (auto& r : rows)
            EXPECT_EQ(r.notification.title, "old") << r.id;
        EXPECT_FALSE(s->Allowed());
        // The trigger is still in place but does not concern 1001. Its new time of 11:00 sorts
        // ahead of the others at 12:00, so it is the first row.
        s->Update(1001, Note("later", {2027, 1, 2, 11, 0, 0}), "c");
        EXPECT_EQ(s->List().at(0).notification.title, "later");
    }
}

}  // namespace
}  // namespace velmora::testing
