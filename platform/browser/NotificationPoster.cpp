// The browser's side of DesktopPoster: notifications go to the Notification API while the page is
// open, once the browser's own permission has been given. A service worker could show them with
// the page closed too (its showNotification, woken by a push or a periodic sync); without one,
// what fell due meanwhile is shown when the game next starts, as on the desktop.
#include <emscripten.h>

#include "platform/notifications/DesktopPoster.h"

EM_JS(int, velmora_notification_api, (), { return typeof Notification != 'undefined' ? 1 : 0; });

// Asked right after the player's answer in the game, while the browser still counts the tap as
// the player's: prompts without one are refused.
EM_JS(void, velmora_notification_ask, (), {
    if (typeof Notification == 'undefined' || Notification.permission != 'default') return;
    try {
        Promise.resolve(Notification.requestPermission()).catch(function(){});
    } catch (e) {
    }
});

// 1 shown, 0 not allowed by the browser, -1 the browser refused to show it.
EM_JS(int, velmora_notification_show, (const char* title, const char* body, const char* icon), {
    if (typeof Notification == 'undefined' || Notification.permission != 'granted') return 0;
    try {
        new Notification(UTF8ToString(title),
                         {body : UTF8ToString(body), icon : UTF8ToString(icon)});
        return 1;
    } catch (e) {
        return -1;
    }
});

namespace velmora {

DesktopPoster::~DesktopPoster() = default;

std::string DesktopPoster::Find() {
    return velmora_notification_api() ? "Notification" : "";
}

std::vector<std::string> DesktopPoster::Arguments(const std::string& program, const std::string&,
                                                  const std::string& title,
                                                  const std::string& body) const {
    return {program, appName_, title, body};
}

void DesktopPoster::Allowed() {
    velmora_notification_ask();
}

// The page serves the game's icon beside it; the data file's copy has no address.
DesktopPoster::Result DesktopPoster::Post(const std::string&, const std::string& title,
                                          const std::string& body) {
    switch (velmora_notification_show(title.c_str(), body.c_str(), "icon.png")) {
        case 1:
            return Result::Started;
        case 0:
            return Result::Absent;
        default:
            return Result::Failed;
    }
}

int DesktopPoster::Collect(bool) {
    return 0;
}

}  // namespace velmora
