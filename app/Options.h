// The command line of velmora.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmora::app {

struct Options {
    std::string command;            // "" plays; "prefs", "par", "simulate", "notifications"
    std::vector<std::string> args;  // the words after a command
    bool headless = false;
    long frames = -1;
    std::string script, screenshot, dumpTree, dataDir, cacheDir, resources;
    std::optional<unsigned long long> seed;
    std::string utc;
    int screenW = 1080, screenH = 1920;
    std::optional<std::array<float, 4>> safeArea;
    float dpi = 420;
    std::string language = "English";
    std::string platform = "android";
    std::map<std::string, std::string> sim;
    bool json = false;
    long long spins = -1;
    std::optional<long long> credit;
    std::optional<int> bet;
    bool help = false, version = false;
};

// Fills opts; on a bad word returns false with a message in error.
bool ParseOptions(int argc, char** argv, Options& opts, std::string& error);
const char* UsageText();
std::string DefaultDataDir();
std::string DefaultCacheDir();

}  // namespace velmora::app
