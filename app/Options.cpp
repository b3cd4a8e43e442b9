#include "Options.h"

#include <array>
#include <charconv>
#include <cstdlib>

namespace velmora::app {

namespace {

template <class T>
bool ParseNumber(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool ParseFloats(const std::string& s, char sep, float* out, int n) {
    size_t start = 0;
    for (int i = 0; i < n; ++i) {
        size_t end = i + 1 < n ? s.find(sep, start) : s.size();
        if (end == std::string::npos) return false;
        std::string part = s.substr(start, end - start);
        char* stop = nullptr;
        out[i] = std::strtof(part.c_str(), &stop);
        if (part.empty() || *stop) return false;
        start = end + 1;
    }
    return true;
}

std::string EnvDir(const char* var, const char* fallbackUnderHome) {
    if (const char* v = std::getenv(var); v && *v) return std::string(v) + "/velmora";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/" + fallbackUnderHome + "/velmora";
}

}  // namespace

std::string DefaultDataDir() {
    return EnvDir("XDG_DATA_HOME", ".local/share");
}
std::string DefaultCacheDir() {
    return EnvDir("XDG_CACHE_HOME", ".cache");
}

const char* UsageText() {
    return R"(velmora - a classic three-reel slot machine

usage:
  velmora [options]                      play in a window
  velmora prefs list | get KEY | set KEY VALUE
  velmora par [--json]                   exact paytable analysis
  velmora simulate --spins N [--seed S] [--credit C] [--bet B]
  velmora --help | --version

options:
  --headless                no window, no audio device, fixed 1/60 s frames
  --frames N                stop after N frames
  --script FILE             scripted input: FRAME COMMAND ARGS per line
  --screenshot FILE.png     write the last frame
  --dump-tree FILE.json     write the screen tree when the run ends
  --data-dir DIR            preference store and local services
  --cache-dir DIR           temporary cache directory
  --resources DIR           where Images/, Fonts/, Sounds/ are
  --seed N                  seed of the shared random generator
  --utc ISO-8601            start the UTC clock here (advanced with the frames)
  --screen WxH              screen size in pixels (default 1080x1920)
  --safe-area X,Y,W,H       safe area in pixels, origin lower left (default: whole screen)
  --dpi N                   screen density (default 420)
  --language NAME           system language, e.g. English, Portuguese
  --platform android|ios
  --sim KEY=VALUE           behaviour of a simulated service (repeatable)

script commands: tap X Y | click PATH | press PATH | release PATH | key NAME | pause |
                 resume | clock +SECONDS | screenshot FILE | dump FILE | quit
                 (key Space or key Return spins, as the keyboard does in a window)
)";
}

bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
    std::vector<std::string> words(argv + 1, argv + argc);
    auto need = [&](size_t& i, std::string& out) {
        if (i + 1 >= words.size()) {
            error = "option " + words[i] + " needs a value";
            return false;
        }
        out = words[++i];
        return true;
    };
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        std::string v;
        if (w == "--help" || w == "-h") {
            o.help = true;
        } else if (w == "--version") {
            o.version = true;
        } else if (w == "--headless") {
            o.headless = true;
        } else if (w == "--json") {
            o.json = true;
        } else if (w == "--frames") {
            if (!need(i, v)) return false;
            if (!ParseNumber(v, o.frames) || o.frames < 0)
                return error = "--frames takes a whole number", false;
        } else if (w == "--script") {
            if (!need(i, o.script)) return false;
        } else if (w == "--screenshot") {
            if (!need(i, o.screenshot)) return false;
        } else if (w == "--dump-tree") {
            if (!need(i, o.dumpTree)) return false;
        } else if (w == "--data-dir") {
            if (!need(i, o.dataDir)) return false;
        } else if (w == "--cache-dir") {
            if (!need(i, o.cacheDir)) return false;
        } else if (w == "--resources") {
            if (!need(i, o.resources)) return false;
        } else if (w == "--seed") {
            unsigned long long s = 0;
            if (!need(i, v)) return false;
            if (!ParseNumber(v, s)) return error = "--seed takes a whole number", false;
            o.seed = s;
        } else if (w == "--utc") {
            if (!need(i, o.utc)) return false;
        } else if (w == "--screen") {
            float wh[2];
            if (!need(i, v)) return false;
            if (!ParseFloats(v, 'x', wh, 2) || wh[0] < 1 || wh[1] < 1)
                return error = "--screen takes WxH, e.g. 1080x1920", false;
            o.screenW = int(wh[0]), o.screenH = int(wh[1]);
        } else if (w == "--safe-area") {
            std::array<float, 4> a{};
            if (!need(i, v)) return false;
            if (!ParseFloats(v, ',', a.data(), 4) || a[2] <= 0 || a[3] <= 0)
                return error = "--safe-area takes X,Y,W,H in pixels", false;
            o.safeArea = a;
        } else if (w == "--dpi") {
            if (!need(i, v)) return false;
            if (!ParseFloats(v, ',', &o.dpi, 1) || o.dpi < 0)
                return error = "--dpi takes a number", false;
        } else if (w == "--language") {
            if (!need(i, o.language)) return false;
        } else if (w == "--platform") {
            if (!need(i, o.platform)) return false;
            if (o.platform != "android" && o.platform != "ios")
                return error = "--platform takes android or ios", false;
        } else if (w == "--sim") {
            if (!need(i, v)) return false;
            auto eq = v.find('=');
            if (eq == std::string::npos || eq == 0) return error = "--sim takes KEY=VALUE", false;
            o.sim[v.substr(0, eq)] = v.substr(eq + 1);
        } else if (w == "--spins") {
            if (!need(i, v)) return false;
            if (!ParseNumber(v, o.spins) || o.spins < 0)
                return error = "--spins takes a whole number", false;
        } else if (w == "--credit") {
            long long c = 0;
            if (!need(i, v)) return false;
            if (!ParseNumber(v, c) || c < 0) return error = "--credit takes a whole number", false;
            o.credit = c;
        } else if (w == "--bet") {
            int b = 0;
            if (!need(i, v)) return false;
            if (!ParseNumber(v, b) || b < 1 || b > 3) return error = "--bet takes 1, 2 or 3", false;
            o.bet = b;
        } else if (w.rfind("--", 0) == 0) {
            error = "unknown option " + w;
            return false;
        } else if (o.command.empty()) {
            if (w != "prefs" && w != "par" && w != "simulate" && w != "notifications")
                return error = "unknown command " + w, false;
            o.command = w;
        } else {
            o.args.push_back(w);
        }
    }
    if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
    if (o.cacheDir.empty()) o.cacheDir = DefaultCacheDir();
    return true;
}

}  // namespace velmora::app
