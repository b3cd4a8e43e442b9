// A frame loop with a game root under the overlay, a temp data directory, a manual UTC clock, a
// fixed time zone and helpers to find and tap what the service draws.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/ButtonView.h"
#include "platform/engine/DebugLog.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TextView.h"
#include "platform/engine/UtcClock.h"
#include "platform/notifications/LocalNotifications.h"
#include "tests/platform/engine/OverlayServiceFixture.h"
#include "tests/platform/store/TempDir.h"

namespace velmora::testing {

// Base for the notification tests. Open() puts a fresh service in service_ over the same dir_ and
// clock_, so a second Open() within a test acts as a restart that sees what the first one left on
// disk. Tests then drive it directly or through Frames() and TapOn().
class NotificationsTest : public OverlayServiceTest {
  protected:
    NotificationsTest() : OverlayServiceTest(kWin) {
        ::setenv("TZ", "Europe/Berlin", 1);
        ::tzset();
        engine::UtcClock::SetCurrent(&clock_);
    }
    ~NotificationsTest() override {
        // Closed here by hand because members outlive this body: left to its own destruction, the
        // service would end after the current clock had been taken away.
        service_.reset();
        engine::UtcClock::SetCurrent(nullptr);
    }

    // The data directory is the same on each call, which is what lets a new service find the old
    // schedule. Without the overlay the pointer is null, for tests that draw nothing.
    LocalNotificationsSetup Setup(bool withOverlay = true) const {
        LocalNotificationsSetup s;
        s.dataDir = dir_ / "data";
        s.packageName = "com.example.velmora";
        s.playerClassName = "example.HostPlayer";
        s.iconFile = "/icons/velmora.png";
        s.overlay = withOverlay ? loop_.Overlay() : nullptr;
        s.winSize = kWin;
        return s;
    }
    LocalNotifications& Open(LocalNotifications::Options options = {}, bool withOverlay = true) {
        // The old service must be gone before the new one is built. Assigning alone would
        // construct the second while the first still had the files open. References from an
        // earlier Open() dangle from here on.
        service_.reset();
        service_ = std::make_unique<LocalNotifications>(Setup(withOverlay), options);
        return *service_;
    }
    engine::ViewNode* Find(const std::string& path) const {
        return loop_.FindPath(std::string("_overlay/") + LocalNotifications::kNodeName + "/" +
                              path);
    }
    void TapOn(const std::string& path) {
        engine::ViewNode* n = Find(path);
        ASSERT_NE(n, nullptr) << path;
        loop_.Tap(engine::FrameLoop::WorldCentre(*n));
        Frames();
    }

    // Sets the local fire time and leaves fireAt as it is; a test about exact instants fills that
    // in itself.
    static Notification Note(const std::string& title, engine::LocalDateTime fire,
                             const std::string& text = "body") {
        Notification n;
        n.title = title;
        n.text = text;
        n.smallIcon = "icon_0";
        n.largeIcon = "icon_1";
        n.fireTime = fire;
        return n;
    }

    static constexpr engine::Vec2 kWin{640, 1136};
    TempDir dir_;
    // 11:00 in Berlin.
    engine::ManualUtcClock clock_{engine::UtcTime(
        std::chrono::sys_days(std::chrono::year(2026) / 12 / 31) + std::chrono::hours(10))};
    std::unique_ptr<LocalNotifications> service_;
};

}  // namespace velmora::testing
