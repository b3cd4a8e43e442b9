/*
 * Turns the command line into an Options object, with CLI11 doing the parsing. Describe registers
 * the options, commands and help text once, and both UsageText and ParseOptions build on it. The
 * Add helpers join a check and a store in one callback that runs while the words are parsed, so a
 * refused value surfaces as a parse error naming its option. Checks that span several options, and
 * the default folders, wait until parsing is over, because options may come in any order.
 */
#include "Options.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "Numbers.h"
#include "platform/engine/DateTimeText.h"

namespace velmora::app {

namespace {

// With var unset and HOME=/home/user, the fallback ".local/share" gives
// /home/user/.local/share/velmora.
std::string EnvDir(const char* var, const char* fallbackUnderHome) {
    // A relative XDG folder would follow the current folder around; the XDG rules say ignore it.
    if (const char* v = std::getenv(var); v && *v == '/') return std::string(v) + "/velmora";
    // A missing or empty HOME falls back to the current folder, since an empty one would otherwise
    // yield a path at the file system's root.
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/" + fallbackUnderHome + "/velmora";
}

// Splits "a<sep>b<sep>..." into exactly n parts.
bool Split(const std::string& s, char sep, std::string* out, int n) {
    // The first n-1 parts end at the next separator and the last takes the rest. Too few
    // separators make find fail; too many leave one in the last part, which the final test
    // catches: "1x2x3" for two parts gives "1" and "2x3" and is refused. Parts may be empty, so
    // callers must check them; out needs room for n.
    size_t start = 0;
    for (int i = 0; i < n; ++i) {
        size_t end = i + 1 < n ? s.find(sep, start) : s.size();
        if (end == std::string::npos) return false;
        out[i] = s.substr(start, end - start);
        start = end + 1;
    }
    return out[n - 1].find(sep) == std::string::npos;
}

// An option whose text is checked and stored by parse, which returns "" or why it is refused.
template <class F>
CLI::Option* AddChecked(CLI::App& app, const std::string& name, const std::string& type,
                        const std::string& help, F parse) {
    // The callback runs during app.parse, long after this function has returned, so name and parse
    // are captured by value. Whatever parse itself refers to, such as the Options object, must
    // outlive the parsing.
    auto* opt = app.add_option_function<std::string>(
        name,
        [name, parse](const std::string& v) {
            if (std::string why = parse(v); !why.empty()) throw CLI::ValidationError(name, why);
        },
        help);
    return opt->type_name(type);
}

// Stores a whole number from min to max, both included, and leaves out untouched when the text is
// refused. The range text is made here once and copied into the callback; out is held by
// reference.
template <class T>
CLI::Option* AddWhole(CLI::App& app, const std::string& name, const std::string& help, T& out,
                      T min, T max) {
    const std::string range = std::to_string(min) + " to " + std::to_string(max);
    return AddChecked(app, name, "N", help, [&out, min, max, range](const std::string& v) {
        auto n = ParseWhole<T>(v, min, max);
        if (!n) return "takes a whole number from " + range;
        out = *n;
        return std::string();
    });
}

// An empty value is refused because an empty string in Options means "not given": --data-dir ""
// would otherwise quietly select the default folder.
CLI::Option* AddText(CLI::App& app, const std::string& name, const std::string& type,
                     const std::string& help, std::string& out) {
    return AddChecked(app, name, type, help, [&out](const std::string& v) {
        if (v.empty()) return std::string("takes a value that is not empty");
        out = v;
        return std::string();
    });
}

// Keys with choices are shown as "a|b|c"; a key without any shows its numeric limits instead, as
// in "0..10".
std::string SimHelp() {
    std::string out = "\nsimulated services (--sim KEY=VALUE):\n";
    for (const engine::SimKey& k : AllSimKeys()) {
        std::string values;
        for (const std::string& c : k.choices)
            values += (values.empty() ? "" : "|") + c;
        if (k.choices.empty()) {
            std::ostringstream range;
            range << k.min << ".." << k.max;
            values = range.str();
        }
        out += "  " + k.name + "=" + values + "\n      " + k.help + "\n";
    }
    return out;
}

// The raw string starts with a line break, so in the footer a blank line separates it from the
// simulation keys above.
constexpr const char* kScriptHelp = R"(
script (--script FILE), one step a line: FRAME COMMAND ARGS ('#' starts a comment):
  tap X Y | click PATH | press PATH | release PATH | key NAME | pause | resume |
  clock +SECONDS | screenshot FILE | dump FILE | quit
  (key NAME: Space, Return or Keypad Enter spins, M max bet, B bet one, P paytable,
   Escape closes the dialog in front, as the keyboard does in a window)
)";

// The whole command line in one place: options, their checks and the help text.
void Describe(CLI::App& app, Options& o) {
    app.fallthrough();
    app.set_help_flag("-h,--help", "this text (after a command: that command's)");
    app.add_flag("--version", o.version, "the program's version");
    app.add_flag("--headless", o.headless, "no window, no audio device, fixed 1/60 s frames");
    app.add_flag("--reduced-motion", o.reducedMotion,
                 "shorter celebrations, steady highlights instead of flashing");
    app.add_flag("--virtual-pad", o.virtualPad,
                 "attach a virtual game controller (script pad steps; its rumbles are printed)");
    // The type is spelled out because T cannot be deduced from a long and the int literal 0
    // together. Zero is a valid count, distinct from the default -1 for "not given".
    AddWhole<long>(app, "--frames", "stop after N frames", o.frames, 0, kMaxFrames);
    AddChecked(app, "--script", "FILE", "scripted input: FRAME COMMAND ARGS per line",
               [&o](auto& v) {
                   // With an error_code the lookup does not throw on a file system error; such a
                   // path is reported as naming no file.
                   std::error_code ec;
                   if (!std::filesystem::is_regular_file(v, ec))
                       return std::string("names no file: ") + v;
                   o.script = v;
                   return std::string();
               });
    AddText(app, "--screenshot", "FILE.png", "write the last frame", o.screenshot);
    AddText(app, "--dump-tree", "FILE.json", "write the screen tree when the run ends", o.dumpTree);
    AddText(app, "--data-dir", "DIR",
            "saved game and local services (default " + DefaultDataDir() + ")", o.dataDir);
    AddText(app, "--cache-dir", "DIR", "downloaded pictures (default " + DefaultCacheDir() + ")",
            o.cacheDir);
    AddChecked(app, "--cross-url", "URL",
               "base address of the cross-promotion server (default: the build setting)",
               [&o](auto& v) {
                   // rfind with position 0 matches only at the start of the text, so this is a
                   // prefix test.
                   if (v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0)
                       return std::string("takes an http:// or https:// address");
                   o.crossUrl = v;
                   return std::string();
               });
    AddChecked(app, "--resources", "DIR", "where Images/, Fonts/, Sounds/ are", [&o](auto& v) {
        std::error_code ec;
        if (!std::filesystem::is_directory(v, ec)) return std::string("names no folder: ") + v;
        o.resources = v;
        return std::string();
    });
    AddChecked(app, "--seed", "N", "seed of the shared random generator", [&o](auto& v) {
        // The full 64-bit range is allowed, and "-1" is refused rather than wrapped, because
        // from_chars accepts no minus sign for an unsigned type.
        auto n = ParseWhole<unsigned long long>(v, 0, ~0ull);
        if (!n) return std::string("takes a whole number from 0 to 18446744073709551615");
        o.seed = *n;
        return std::string();
    });
    AddChecked(app, "--utc", "ISO-8601", "start the UTC clock here (it runs on with the frames)",
               [&o](auto& v) {
                   // Only the check happens here. The text is stored as typed, and its user parses
                   // it again with the same function.
                   if (!ParseUtcOption(v))
                       return std::string(
                           "takes a UTC time from 1970 to 2199 like "
                           "2026-12-23T04:35:23Z or 2026-12-23T04:35:23.1234567Z");
                   o.utc = v;
                   return std::string();
               });
    // Both sides must parse before either is stored, so a bad value cannot change just one.
    // "1080x" splits into "1080" and an empty part, which ParseWhole refuses.
    AddChecked(app, "--screen", "WxH", "screen size in pixels (default 1080x1920)", [&o](auto& v) {
        std::string p[2];
        std::optional<int> w, h;
        if (Split(v, 'x', p, 2))
            w = ParseWhole(p[0], 1, kMaxScreenSide), h = ParseWhole(p[1], 1, kMaxScreenSide);
        if (!w || !h)
            return "takes WxH, e.g. 1080x1920, whole numbers from 1 to " +
                   std::to_string(kMaxScreenSide);
        o.screenW = *w, o.screenH = *h;
        return std::string();
    });
    AddChecked(app, "--safe-area", "X,Y,W,H",
               "safe area in pixels, origin lower left, inside the screen (default: all of it)",
               [&o](auto& v) {
                   std::string p[4];
                   std::array<float, 4> a{};
                   bool ok = Split(v, ',', p, 4);
                   // Stops at the first bad part. The origin may be 0, but width and height must
                   // be greater, so "0,0,1080,0" is refused. Whether the area fits the screen is
                   // checked in ParseOptions, as --screen may come later on the line.
                   for (int i = 0; ok && i < 4; ++i) {
                       auto n = ParseFinite(p[i], 0, kMaxScreenSide);
                       ok = n.has_value() && (i < 2 || *n > 0);
                       a[i] = ok ? float(*n) : 0;
                   }
                   if (!ok) return std::string("takes X,Y,W,H in pixels, e.g. 0,0,1080,1800");
                   o.safeArea = a;
                   return std::string();
               });
    // The message spells out the upper limit, so it has to change together with kMaxDpi.
    AddChecked(app, "--dpi", "N", "screen density (default 420)", [&o](auto& v) {
        auto n = ParseFinite(v, 1, kMaxDpi);
        if (!n) return std::string("takes a number from 1 to 4000");
        o.dpi = float(*n);
        return std::string();
    });
    AddChecked(app, "--language", "NAME",
               "system language: English, German, French, Spanish, Portuguese, Italian, Japanese, "
               "... (default: the stored choice, else LANG)",
               [&o](auto& v) {
                   // Only the length is checked, 1 to 64 bytes; a name the game does not know
                   // passes here.
                   if (v.empty() || v.size() > 64) return std::string("takes a language name");
                   o.language = v;
                   return std::string();
               });
    AddChecked(app, "--platform", "android|ios", "the phone's system (default android)",
               [&o](auto& v) {
                   if (v != "android" && v != "ios") return std::string("takes android or ios");
                   o.platform = v;
                   return std::string();
               });
    // Each --sim takes exactly one word, so a command after it is not swallowed as another value,
    // while TakeAll hands the callback the words of every --sim together.
    app.add_option_function<std::vector<std::string>>(
           "--sim",
           [&o](const std::vector<std::string>& all) {
               for (const std::string& v : all) {
                   // The first equals sign splits the word, so the value may contain more of them:
                   // "a=b=c" is key "a" with value "b=c". An empty key is refused; an empty value
                   // is left to the key's own Check.
                   auto eq = v.find('=');
                   if (eq == std::string::npos || eq == 0)
                       throw CLI::ValidationError("--sim", "takes KEY=VALUE");
                   std::string key = v.substr(0, eq), value = v.substr(eq + 1);
                   const auto& keys = AllSimKeys();
                   auto it = std::find_if(keys.begin(), keys.end(),
                                          [&](const engine::SimKey& k) { return k.name == key; });
                   if (it == keys.end())
                       throw CLI::ValidationError("--sim", "unknown key " + key + " (see --help)");
                   if (std::string why = it->Check(value); !why.empty())
                       throw CLI::ValidationError("--sim", why);
                   // When a key is repeated, the later value replaces the earlier one.
                   o.sim[key] = value;
               }
           },
           "behaviour of a simulated service (repeatable; keys below)")
        ->type_name("KEY=VALUE")
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);

    // The words go to o.args, which the notifications command fills as well. They cannot mix,
    // because at most one command is accepted per run.
    auto* prefs = app.add_subcommand("prefs", "the decrypted saved game of --data-dir");
    prefs->add_option("words", o.args, "list | get KEY | set KEY VALUE")
        ->type_name("")
        ->expected(1, 3);
    auto* par = app.add_subcommand("par", "exact return, hit rate and spread of the paytable");
    par->add_flag("--json", o.json, "as JSON");
    auto* simulate = app.add_subcommand("simulate", "Monte Carlo of the spin logic (--seed S)");
    // Required, so simulate cannot start with the default of -1 spins; an explicit 0 is accepted.
    AddWhole<long long>(*simulate, "--spins", "how many spins", o.spins, 0, 10'000'000'000LL)
        ->required();
    AddChecked(*simulate, "--credit", "N", "credits at the start (default 300)", [&o](auto& v) {
        auto n = ParseWhole<long long>(v, 0, INT64_MAX);
        if (!n) return std::string("takes a whole number from 0 to 9223372036854775807");
        o.credit = *n;
        return std::string();
    });
    AddWhole(*simulate, "--threads", "machines played at once, one a thread (default: every core)",
             o.threads, 1, 1024);
    AddChecked(*simulate, "--bet", "N", "1, 2 or 3 (default 1)", [&o](auto& v) {
        auto n = ParseWhole(v, 1, 3);
        if (!n) return std::string("takes 1, 2 or 3");
        o.bet = *n;
        return std::string();
    });
    auto* notes = app.add_subcommand(
        "notifications", "the local notification schedule of --data-dir (--utc sets the clock)");
    notes->add_flag("--json", o.json, "as JSON");
    notes->add_option("action", o.args, "deliver: post what is due to the desktop, then exit")
        ->type_name("[deliver]")
        ->expected(0, 1);
    // An option a command does not know is passed up to the main app, which is what lets "velmora
    // prefs list --data-dir DIR" work with the option after the command.
    for (CLI::App* sub : {prefs, par, simulate, notes})
        sub->fallthrough();
    // No command at all is valid: o.command then stays empty, which means play.
    app.require_subcommand(0, 1);
    app.footer(SimHelp() + kScriptHelp);
}

}  // namespace

std::string DefaultDataDir() {
    return EnvDir("XDG_DATA_HOME", ".local/share");
}
std::string DefaultCacheDir() {
    return EnvDir("XDG_CACHE_HOME", ".cache");
}

std::optional<std::chrono::sys_time<std::chrono::nanoseconds>> ParseUtcOption(std::string text) {
    // A person types 2026-12-23T04:35:23Z or a short fraction; the store's form has seven digits.
    if (text.size() >= 20 && text.size() <= 28 && text.back() == 'Z') {
        // Pads the fraction to seven digits before the Z. "2026-12-23T04:35:23.5Z" has 22
        // characters and its dot at 19, so digits is 22 - 2 - 19 = 1 and six zeros are added.
        // Without a fraction the dot is inserted first, then seven zeros, giving 28 characters.
        size_t dot = text.find('.');
        size_t digits = dot == std::string::npos ? 0 : text.size() - 2 - dot;
        if (dot == std::string::npos) text.insert(text.size() - 1, ".");
        if (digits < 7) text.insert(text.size() - 1, 7 - digits, '0');
    }
    auto t = ParseUtc(text);
    // Comparing text is enough because the four-digit year comes first: "1969-12-31..." sorts
    // before "1970", and "2199-12-31..." before "2200".
    if (!t || text < "1970" || text >= "2200") return std::nullopt;
    return t;
}

// Nothing is parsed here; the Options object exists only because the registered callbacks need
// something to refer to.
std::string UsageText() {
    Options o;
    CLI::App app{"velmora - a classic three-reel slot machine", "velmora"};
    Describe(app, o);
    return app.help();
}

bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
    CLI::App app{"velmora - a classic three-reel slot machine", "velmora"};
    Describe(app, o);
    try {
        // A request for help also arrives as an exception. CallForHelp derives from ParseError, so
        // its handler has to come first, or help would be reported as an error.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        std::ostringstream out;
        app.exit(e, out, out);
        // Help counts as success and returns early: the checks below are skipped and the default
        // folders stay unfilled.
        o.help = true;
        o.helpText = out.str();
        return true;
    } catch (const CLI::ParseError& e) {
        error = e.what();
        return false;
    }
    for (CLI::App* sub : app.get_subcommands())
        o.command = sub->get_name();
    // The parser only limits the number of words to 1 to 3; which word goes with how many is
    // settled here, so "get" without a key is refused.
    if (o.command == "prefs") {
        const auto& a = o.args;
        bool ok = (a.size() == 1 && a[0] == "list") || (a.size() == 2 && a[0] == "get") ||
                  (a.size() == 3 && a[0] == "set");
        if (!ok) return error = "prefs takes list, get KEY or set KEY VALUE", false;
    }
    // Touching the edge is allowed, crossing it is not. On the default 1080x1920 screen,
    // 0,0,1080,1920 passes, while 0,200,1080,1800 fails because 200 + 1800 = 2000 exceeds 1920.
    if (o.safeArea) {
        const auto& a = *o.safeArea;
        if (a[0] + a[2] > float(o.screenW) || a[1] + a[3] > float(o.screenH))
            return error = "--safe-area must lie inside the screen (" + std::to_string(o.screenW) +
                           "x" + std::to_string(o.screenH) + ")",
                   false;
    }
    if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
    if (o.cacheDir.empty()) o.cacheDir = DefaultCacheDir();
    return true;
}

}  // namespace velmora::app
