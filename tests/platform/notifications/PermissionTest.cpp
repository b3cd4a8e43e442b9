// The permission prompt and the settings page on the overlay: the first request asks, the answer
// persists, --sim answers by itself, and the settings page opens only through the app's own
// notification-settings intent.
#include "NotificationsFixture.h"

namespace velmora::testing {
namespace {

// Two requests are made before any frame runs, and one tap has to settle both. The loop runs once
// per button, then reopens the service to see that the answer was kept.
TEST_F(NotificationsTest, TheFirstRequestAsksAndTheAnswerPersists) {
    struct Case {
        const char* tap;
        PermissionStatus answer;
    } cases[] = {{"PermissionPrompt/Panel/AllowButton", PermissionStatus::Allowed},
                 {"PermissionPrompt/Panel/DenyButton", PermissionStatus::Denied}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tap);
        // Drops the answer kept by the case before; with it still on disk the request would be
        // answered at once and no prompt would come up.
        std::filesystem::remove_all(dir_ / "data");
        LocalNotifications& s = Open();
        auto request = s.RequestPermission();
        auto second = s.RequestPermission();  // waits for the same answer
        Frames(5);
        // Five frames have passed with no tap, so the request is still open: time alone does not
        // answer the prompt.
        EXPECT_EQ(request->Status(), PermissionStatus::RequestPending);
        EXPECT_TRUE(Shows(Find("PermissionPrompt"), "Allow VELMORA to send you notifications?"));
        EXPECT_TRUE(OverlayBusy());
        TapOn(c.tap);
        EXPECT_EQ(request->Status(), c.answer);
        EXPECT_EQ(second->Status(), c.answer);
        // The answer is there right after the tap, while the overlay is checked for being free one
        // frame later.
        Frames(1);
        EXPECT_FALSE(OverlayBusy());
        // The tap on the prompt must not also reach the game root lying under the overlay.
        EXPECT_EQ(gameClicks_, 0);

        // The next start answers at once from what was kept, with no prompt.
        LocalNotifications& again = Open();
        // No frame runs between the request and this check, so the kept answer has to be in the
        // request as it is returned.
        EXPECT_EQ(again.RequestPermission()->Status(), c.answer);
        EXPECT_EQ(again.HasPermission(Notifications::kPostPermission),
                  c.answer == PermissionStatus::Allowed);
        // Holds in the allowed case too: the answer covers posting notifications and does not
        // spill over to other permission names.
        EXPECT_FALSE(again.HasPermission("android.permission.CAMERA"));
        Frames(1);
        EXPECT_FALSE(OverlayBusy());
    }
}

// Each value starts from an empty data directory. Even a simulated grant is pending when the
// request returns, so callers cannot count on an immediate answer.
TEST_F(NotificationsTest, SimAnswersOnALaterFrameOrNeverAndShowsNothing) {
    struct Case {
        const char* value;
        PermissionStatus after;
        bool granted;
    } cases[] = {{"grant", PermissionStatus::Allowed, true},
                 {"deny", PermissionStatus::Denied, false},
                 {"pending", PermissionStatus::RequestPending, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::filesystem::remove_all(dir_ / "data");
        LocalNotifications::Options o;
        ASSERT_TRUE(LocalNotifications::SetSimOption(o, "notifications.permission", c.value));
        LocalNotifications& s = Open(o);
        auto request = s.RequestPermission();
        EXPECT_EQ(request->Status(), PermissionStatus::RequestPending);
        Frames(1);
        // Sixty more frames give "pending" ample room to turn into an answer, which it must not
        // do.
        Frames(60);
        EXPECT_EQ(request->Status(), c.after);
        EXPECT_EQ(s.HasPermission(Notifications::kPostPermission), c.granted);
        EXPECT_FALSE(OverlayBusy());
    }
    LocalNotifications::Options o;
    // Three ways to be refused: a bad value for a known name, a value that the settings option
    // does not take, and an unknown name.
    EXPECT_FALSE(LocalNotifications::SetSimOption(o, "notifications.permission", "maybe"));
    EXPECT_FALSE(LocalNotifications::SetSimOption(o, "notifications.settings", "crash"));
    EXPECT_FALSE(LocalNotifications::SetSimOption(o, "notifications.other", "fail"));
}

// The steps the game takes, as Utilities does them.
bool OpenSettings(LocalNotifications& s, const std::string& action, int32_t flags,
                  const std::string& package) {
    // Handles are numbers with 0 for failure, so the && chain stops at the first step that fails.
    // The loop below still releases whichever handles were obtained, which is why callers can
    // expect LiveHandles() to be 0 after a refusal as well.
    auto player = s.PlayerClass("example.HostPlayer");
    auto activity = s.CurrentActivity(player);
    auto intent = s.NewObject("android.content.Intent");
    bool ok = activity && intent && s.SetAction(intent, action) && s.SetFlags(intent, flags) &&
              s.PutExtra(intent, "android.provider.extra.APP_PACKAGE", package) &&
              s.StartActivity(activity, intent);
    for (auto h : {player, activity, intent})
        if (h) s.Release(h);
    return ok;
}

// Permission was never answered here, so the page starts at "Off" with both reminders listed. The
// switch is then tapped and the result read from the page, the service and a restarted service.
TEST_F(NotificationsTest, TheSettingsPageListsWhatIsScheduledAndItsSwitchPersists) {
    LocalNotifications& s = Open();
    s.Schedule(1001, Note("♦︎Lucky New Year🎉 with 💎VELMORA!", {2027, 1, 1, 14, 0, 0}),
               "c");
    s.Schedule(203, Note("♦︎You're missing your FREE CREDITS.", {2027, 1, 3, 11, 0, 0}), "c");
    ASSERT_TRUE(
        OpenSettings(s, LocalNotifications::kSettingsAction, 0x10000000, "com.example.velmora"));
    // The page does not depend on the handles that opened it: they are all released before the
    // first frame shows it.
    EXPECT_EQ(s.LiveHandles(), 0u);
    Frames(1);
    engine::ViewNode* page = Find("NotificationSettings");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(Shows(page, "VELMORA"));
    EXPECT_TRUE(Shows(page, "2 scheduled - not shown while off"));
    EXPECT_TRUE(Shows(page, "♦︎Lucky New Year🎉 with 💎VELMORA!"));
    // The fire time given as local 14:00 is shown unchanged, with its weekday worked out from the
    // date.
    EXPECT_TRUE(Shows(page, "Fri 1 Jan 2027, 14:00"));
    EXPECT_TRUE(Shows(page, "Off"));
    EXPECT_TRUE(OverlayBusy());

    TapOn("NotificationSettings/Panel/AllowRow/AllowSwitch");
    Frames(1);
    EXPECT_TRUE(s.HasPermission(Notifications::kPostPermission));
    EXPECT_TRUE(Shows(Find("NotificationSettings"), "On"));
    // The count stays at 2 and the "not shown while off" part is no longer needed once the switch
    // is on.
    EXPECT_TRUE(Shows(Find("NotificationSettings"), "2 scheduled"));
    EXPECT_TRUE(Open().HasPermission(Notifications::kPostPermission));
}

// The first case is the one that opens the page; each of the others changes a single thing about
// it, so a failure points at the check that was lost.
TEST_F(NotificationsTest, OnlyTheAppsOwnSettingsIntentOpensThePageAndSimCanMakeItFail) {
    struct Case {
        const char* name;
        bool fail;
        std::string action;
        int32_t flags;
        std::string package;
        bool opens;
    } cases[] = {
        {"the app's own", false, LocalNotifications::kSettingsAction, 0x10000000,
         "com.example.velmora", true},
        {"--sim notifications.settings=fail", true, LocalNotifications::kSettingsAction, 0x10000000,
         "com.example.velmora", false},
        {"another action", false, "android.settings.WIFI_SETTINGS", 0x10000000,
         "com.example.velmora", false},
        {"another package", false, LocalNotifications::kSettingsAction, 0x10000000, "com.other",
         false},
        {"no new task", false, LocalNotifications::kSettingsAction, 0, "com.example.velmora",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalNotifications::Options o;
        if (c.fail) {
            ASSERT_TRUE(LocalNotifications::SetSimOption(o, "notifications.settings", "fail"));
        }
        LocalNotifications& s = Open(o);
        // The refusal has to come back as false from the calls themselves, and after a frame there
        // must be neither a page nor a busy overlay.
        EXPECT_EQ(OpenSettings(s, c.action, c.flags, c.package), c.opens);
        EXPECT_EQ(s.LiveHandles(), 0u);
        Frames(1);
        EXPECT_EQ(Find("NotificationSettings") != nullptr, c.opens);
        EXPECT_EQ(OverlayBusy(), c.opens);
    }
    LocalNotifications& s = Open();
    // Class names other than the expected ones get handle 0, the same value OpenSettings treats as
    // a failed step.
    EXPECT_EQ(s.PlayerClass("some.OtherPlayer"), 0u);
    EXPECT_EQ(s.NewObject("java.lang.Runtime"), 0u);
}

}  // namespace
}  // namespace velmora::testing
