#include "WindowUrlOpener.h"

#include <emscripten.h>

#include "platform/engine/DebugLog.h"
#include "platform/web/ExecUrlOpener.h"

// A blocked pop-up returns null; noopener returns null as well, so only a throw is a refusal.
EM_JS(int, velmora_window_open, (const char* url), {
    try {
        window.open(UTF8ToString(url), "_blank", "noopener");
        return 1;
    } catch (e) {
        return 0;
    }
});

namespace velmora::browser {

bool WindowUrlOpener::Open(const std::string& link) {
    std::string url = ExecUrlOpener::Translate(link);
    if (url.empty()) {
        engine::DebugLog("UrlOpener: refused a link that is neither a web nor a store link");
        return false;
    }
    return velmora_window_open(url.c_str()) != 0;
}

}  // namespace velmora::browser
