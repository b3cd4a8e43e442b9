// `velmora notifications [--json]` and `velmora notifications deliver`: the local schedule of the
// data directory, read or delivered from the command line (the systemd timer runs the latter).
#include <filesystem>
#include <ostream>

#include "Assets/Scripts/PopupHost.h"
#include "Assets/Scripts/Utilities.h"
#include "Tools.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Screen.h"

namespace velmora::app {

namespace {

// Used by both output forms; the longest of the three words, "delivered", has nine letters and so
// just fills the %-9s column of the text rows.
const char* StatusName(NotificationStatus s) {
    switch (s) {
        case NotificationStatus::Scheduled:
            return "pending";
        case NotificationStatus::Delivered:
            return "delivered";
        default:
            return "unknown";
    }
}

std::string Json(const std::string& s) {
    std::string out = "\"";
    // The loop variable must be unsigned: as a signed char, a UTF-8 byte such as 0xC3 would be
    // negative and fall into the control-character branch.
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

// One line per notification: a title's line breaks must not start a row of their own.
std::string OneLine(std::string s) {
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return s;
}

}  // namespace

// Returns nullptr only for a refused simulation value, and then error holds the message. The
// overlay may be null, as it is when the command line runs without a screen.
std::unique_ptr<LocalNotifications> MakeNotifications(const Options& o, engine::ViewNode* overlay,
                                                      std::string& error) {
    LocalNotifications::Options options;
    // The sim map holds the keys of all services, so only those starting with "notifications." are
    // offered to SetSimOption; the rest are passed over.
    for (auto& [key, value] : o.sim)
        if (key.rfind("notifications.", 0) == 0 &&
            !LocalNotifications::SetSimOption(options, key, value)) {
            error = "unknown --sim " + key + "=" + value;
            return nullptr;
        }
    LocalNotificationsSetup setup;
    setup.dataDir = o.dataDir;
    setup.appName = PopupHost::PROJECT_NAME;
    setup.packageName = PopupHost::APP_ID;
    setup.playerClassName = Utilities::mainActivityClassName;
    // The plain path under the resource root is the fallback; when the sprite loads, the file it
    // really came from replaces it.
    std::string icon = engine::Resources::Root() + "/Images/icon_1.png";
    if (auto sprite = engine::Resources::LoadSprite("Images/icon_1")) icon = sprite->file;
    // Made absolute so that the path does not depend on the current folder of whoever opens it
    // later.
    setup.iconFile = std::filesystem::absolute(icon).string();
    setup.overlay = overlay;
    // The screen is consulted only when there is an overlay to draw on. Both sides are scaled by
    // the same factor: 1080x1920 with a factor of 0.5 would give 540x960.
    if (overlay) {
        const engine::Screen& s = engine::Screen::Current();
        float a = s.FitFactor();
        setup.winSize = {s.width * a, s.height * a};
    }
    return std::make_unique<LocalNotifications>(std::move(setup), options);
}

// Exit codes: 2 for wrong usage or a refused option value, 1 when the schedule cannot be read or
// updated or a post fails, 0 otherwise.
int RunNotifications(const Options& o, std::ostream& out, std::ostream& err) {
    bool deliver = o.args.size() == 1 && o.args[0] == "deliver";
    if (!(o.args.empty() || deliver) || (deliver && o.json)) {
        err << "usage: velmora notifications [--json] | velmora notifications deliver "
               "[--data-dir DIR]\n";
        return 2;
    }
    // Declared before reset and service on purpose. Locals die in reverse order, so the service
    // goes first, then reset clears the current clock, and only then is the clock itself freed;
    // another order would leave the global pointing at a dead clock.
    std::unique_ptr<engine::ManualUtcClock> clock;
    if (!o.utc.empty()) {
        auto start = ParseUtcOption(o.utc);
        if (!start) {
            err << "velmora: --utc takes a UTC time like 2026-12-23T04:35:23Z\n";
            return 2;
        }
        clock = std::make_unique<engine::ManualUtcClock>(*start);
        engine::UtcClock::SetCurrent(clock.get());
    }
    // A destructor does the clearing so that each return below is covered.
    struct ClockReset {
        ~ClockReset() { engine::UtcClock::SetCurrent(nullptr); }
    } reset;

    std::string error;
    auto service = MakeNotifications(o, nullptr, error);
    if (!service) {
        err << "velmora: " << error << "\n";
        return 2;
    }
    if (!service->Persistent()) {
        err << "velmora: cannot read the notification schedule: " << service->StoreProblem()
            << "\n";
        return 1;
    }

    if (deliver) {
        auto d = service->DeliverDue(true);
        if (d.storeFailed) {
            err << "velmora: the notification schedule could not be updated\n";
            return 1;
        }
        // The count is printed before failed posts are looked at, so a partly failed run still
        // reports it on out and then exits with 1.
        out << "delivered " << d.delivered.size();
        if (d.absent)
            out << " (notify-send is not installed: recorded only)";
        else if (!d.delivered.empty() && !service->Allowed())
            out << " (notifications are off: not shown)";
        out << "\n";
        if (d.failedPosts > 0) {
            err << "velmora: notify-send failed for " << d.failedPosts << " of "
                << d.delivered.size() << " notifications\n";
            return 1;
        }
        return 0;
    }

    auto rows = service->List();
    if (o.json) {
        out << "{\"permission\": "
            << (service->HasPermission(Notifications::kPostPermission) ? "\"allowed\""
                                                                       : "\"not allowed\"")
            << ", \"notifications\": [";
        // The comma goes in front of each row but the first, so no trailing comma can appear. With
        // no rows the closing bracket follows the opening one directly.
        for (size_t i = 0; i < rows.size(); ++i) {
            const auto& r = rows[i];
            out << (i ? "," : "") << "\n  {\"id\": " << r.id << ", \"status\": \""
                << StatusName(r.status)
                << "\", \"fire_time\": " << Json(engine::FormatLocal(r.notification.fireTime))
                << ", \"channel\": " << Json(r.channel)
                << ", \"title\": " << Json(r.notification.title)
                << ", \"text\": " << Json(r.notification.text) << "}";
        }
        out << (rows.empty() ? "]}\n" : "\n]}\n");
        return 0;
    }
    if (rows.empty()) out << "nothing is scheduled\n";
    for (const auto& r : rows) {
        char head[64];
        std::snprintf(head, sizeof head, "%6d  %-9s  ", r.id, StatusName(r.status));
        std::string when = engine::FormatLocal(r.notification.fireTime);
        // Index 10 is the character right after a ten-character date such as 2026-12-23. The line
        // relies on FormatLocal returning a longer text than that.
        when[10] = ' ';
        out << head << when << "  " << OneLine(r.notification.title) << "\n";
    }
    return 0;
}

}  // namespace velmora::app
