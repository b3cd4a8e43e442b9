#include "Script.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace velmora::app {

bool LoadScript(const std::string& file, std::vector<ScriptStep>& steps, std::string& error) {
    static const std::map<std::string, size_t> kArgs = {
        {"tap", 2},   {"click", 1},      {"press", 1}, {"release", 1}, {"pause", 0}, {"resume", 0},
        {"clock", 1}, {"screenshot", 1}, {"dump", 1},  {"quit", 0},    {"key", 1}};
    std::ifstream in(file);
    if (!in) {
        error = "cannot read script " + file;
        return false;
    }
    std::string text;
    for (int n = 1; std::getline(in, text); ++n) {
        if (auto hash = text.find('#');
            hash != std::string::npos && text.find_first_not_of(" \t") == hash)
            continue;
        std::istringstream words(text);
        ScriptStep s;
        s.line = n;
        if (!(words >> s.frame)) {
            if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
            error = file + ":" + std::to_string(n) + ": a step starts with its frame number";
            return false;
        }
        words >> s.command;
        auto it = kArgs.find(s.command);
        if (it != kArgs.end() && it->second == 1) {
            // Node paths and file names may hold spaces ("Button Box"): the rest of the line.
            std::string rest;
            std::getline(words, rest);
            size_t b = rest.find_first_not_of(" \t"), e = rest.find_last_not_of(" \t\r");
            if (b != std::string::npos) s.args.push_back(rest.substr(b, e - b + 1));
        } else {
            for (std::string w; words >> w;)
                s.args.push_back(w);
        }
        if (it == kArgs.end() || s.args.size() != it->second || s.frame < 0) {
            error = file + ":" + std::to_string(n) + ": not a step: " + text;
            return false;
        }
        if (s.command == "clock" && (s.args[0].empty() || s.args[0][0] != '+')) {
            error = file + ":" + std::to_string(n) + ": clock takes +SECONDS";
            return false;
        }
        steps.push_back(std::move(s));
    }
    std::stable_sort(steps.begin(), steps.end(),
                     [](const ScriptStep& a, const ScriptStep& b) { return a.frame < b.frame; });
    return true;
}

}  // namespace velmora::app
