// The command line of velmora.
#pragma once

#include <array>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/SimKey.h"

namespace velmora::app {

struct Options {
    std::string command;            // "" plays; "prefs", "par", "simulate", "notifications"
    std::vector<std::string> args;  // the words after a command
    bool headless = false;
    bool reducedMotion = false;  // or the stored "isReducedMotion"
    bool virtualPad = false;     // a virtual game controller for scripts' pad steps
    long frames = -1;
    std::string script, screenshot, dumpTree, dataDir, cacheDir, resources;
    std::string crossUrl;  // "": the build setting
    std::optional<unsigned long long> seed;
    std::string utc;
    int screenW = 1080, screenH = 1920;
    std::optional<std::array<float, 4>> safeArea;
    float dpi = 420;
    std::string language;  // "" lets the stored choice or the environment decide
    std::string platform = "android";
    std::map<std::string, std::string> sim;
    bool json = false;
    long long spins = -1;
    std::optional<long long> credit;
    std::optional<int> bet;
    int threads = 0;  // simulate: 0 takes every core
    bool help = false, version = false;
    std::string helpText;  // with help: the text of the command asked about
};

// The limits the options and scripts check.
constexpr int kMaxScreenSide = 8192;
constexpr double kMaxDpi = 4000;
constexpr long kMaxFrames = 100'000'000;

// Fills opts; on a bad word returns false with a message in error that names the option.
bool ParseOptions(int argc, char** argv, Options& opts, std::string& error);
std::string UsageText();
// Every simulated service's --sim keys.
const std::vector<engine::SimKey>& AllSimKeys();
// --utc text: 2026-12-23T04:35:23Z, with up to seven digits of fraction, from 1970 to 2199 so the
// clock can run on for decades; nullopt otherwise.
std::optional<std::chrono::sys_time<std::chrono::nanoseconds>> ParseUtcOption(std::string text);
std::string DefaultDataDir();
std::string DefaultCacheDir();

}  // namespace velmora::app
