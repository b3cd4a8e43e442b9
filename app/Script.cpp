/*
 * Turns script text into the list of steps that a run plays back frame by frame. LoadScript reads
 * the file whole and hands it to ParseScript, which cuts it into lines, takes a frame number and a
 * command from each and lets ReadArgs check the rest. The first bad line ends the parse with a
 * message giving the script's name and line number. Steps come out ordered by frame, which the run
 * loop relies on, as it walks them once with an index that only moves forward.
 */
#include "Script.h"

#include <algorithm>
#include <fstream>
#include <map>

#include "Numbers.h"
#include "Options.h"

namespace velmora::app {

namespace {

bool Blank(char c) {
    // Counting the carriage return as blank lets a script with CRLF line ends parse like one with
    // LF.
    return c == ' ' || c == '\t' || c == '\r';
}

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && Blank(s[b]))
        ++b;
    while (e > b && Blank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// The next word of s from pos, which moves past it.
std::string Word(const std::string& s, size_t& pos) {
    // Returns an empty string only when nothing but blanks is left, which callers use as the end
    // of the line.
    while (pos < s.size() && Blank(s[pos]))
        ++pos;
    size_t start = pos;
    while (pos < s.size() && !Blank(s[pos]))
        ++pos;
    return s.substr(start, pos - start);
}

// "" when the words after the command make a step, else why not.
std::string ReadArgs(ScriptStep& s, const std::string& text, size_t pos) {
    enum Kind { kNone, kRest, kTap, kClock };
    static const std::map<std::string, Kind> kCommands = {
        {"tap", kTap},     {"click", kRest},      {"press", kRest}, {"release", kRest},
        {"key", kRest},    {"pad", kRest},        {"pause", kNone}, {"resume", kNone},
        {"clock", kClock}, {"screenshot", kRest}, {"dump", kRest},  {"quit", kNone}};
    auto it = kCommands.find(s.command);
    if (it == kCommands.end()) return "unknown command \"" + s.command + "\"";
    if (it->second == kRest) {
        // Node paths and file names may hold spaces ("Button Box"): the rest of the line.
        std::string rest = Trim(text.substr(pos));
        if (rest.empty()) return s.command + " needs an argument";
        s.args.push_back(rest);
        auto oneOf = [&](const auto& names) -> std::string {
            if (std::find(std::begin(names), std::end(names), rest) != std::end(names)) return "";
            std::string all;
            for (const char* k : names)
                all += std::string(all.empty() ? "" : ", ") + k;
            return s.command + " takes one of " + all + ", not \"" + rest + "\"";
        };
        if (s.command == "key") return oneOf(kScriptKeys);
        if (s.command == "pad") return oneOf(kPadButtons);
        return "";
    }
    for (std::string w; !(w = Word(text, pos)).empty();)
        s.args.push_back(w);
    if (it->second == kNone) return s.args.empty() ? "" : s.command + " takes no argument";
    if (it->second == kTap) {
        std::optional<double> x, y;
        // With a wrong count of words both stay empty, so one message covers that and bad numbers.
        if (s.args.size() == 2)
            x = ParseFinite(s.args[0], -kMaxTapUnits, kMaxTapUnits),
            y = ParseFinite(s.args[1], -kMaxTapUnits, kMaxTapUnits);
        if (!x || !y) return "tap takes X Y, numbers from -100000 to 100000 layout units";
        s.x = float(*x), s.y = float(*y);
        return "";
    }
    std::optional<double> secs;
    // The sign is required and cut off before parsing: "+90" gives 90 seconds, while "90" and a
    // lone "+" are refused.
    if (s.args.size() == 1 && s.args[0].size() > 1 && s.args[0][0] == '+')
        secs = ParseFinite(std::string_view(s.args[0]).substr(1), 0, kMaxClockStep);
    if (!secs) return "clock takes +SECONDS, a number from 0 to 1000000000";
    s.seconds = *secs;
    return "";
}

}  // namespace

bool ParseScript(const std::string& text, const std::string& name, std::vector<ScriptStep>& steps,
                 std::string& error) {
    size_t start = 0;
    // Blank and comment lines count too, so n matches the line number an editor shows.
    for (int n = 1; start < text.size(); ++n) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        // After a last line without a newline this lies past the end of the text, which ends the
        // loop.
        start = end + 1;
        auto fail = [&](const std::string& why) {
            error = name + ":" + std::to_string(n) + ": " + why;
            return false;
        };
        if (line.find('\0') != std::string::npos) return fail("a script is text");
        const std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == '#') continue;
        ScriptStep s;
        s.line = n;
        size_t pos = 0;
        const std::string frame = Word(line, pos);
        auto f = ParseWhole<long>(frame, 0, kMaxFrames);
        if (!f)
            return fail("a step starts with its frame number, a whole number from 0 to " +
                        std::to_string(kMaxFrames));
        s.frame = *f;
        s.command = Word(line, pos);
        if (std::string why = ReadArgs(s, line, pos); !why.empty()) return fail(why);
        // Steps read before a bad line stay in the vector, unsorted, so a caller must not use it
        // after false.
        steps.push_back(std::move(s));
    }
    // Stable, so steps of one frame run in the order written: frames 5, 2, 5 become 2, then the
    // two 5s as they stood.
    std::stable_sort(steps.begin(), steps.end(),
                     [](const ScriptStep& a, const ScriptStep& b) { return a.frame < b.frame; });
    return true;
}

bool LoadScript(const std::string& file, std::vector<ScriptStep>& steps, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    std::string text;
    char buf[65536];
    // The last, partly filled read sets the fail state but still delivers bytes, so gcount decides
    // whether to take them.
    while (in && (in.read(buf, sizeof buf) || in.gcount() > 0)) {
        text.append(buf, size_t(in.gcount()));
        if (text.size() > kMaxScriptBytes) {
            error = "script " + file + " is larger than 4 MiB";
            return false;
        }
    }
    // A file that never opened skips the loop without reaching its end, so it is reported here.
    if (!in.eof() || in.bad()) {
        error = "cannot read script " + file;
        return false;
    }
    return ParseScript(text, file, steps, error);
}

}  // namespace velmora::app
