// Scripted input for headless runs: one step a line, "FRAME COMMAND ARGS"; '#' starts a comment.
// A command with one argument (a node path, a file) takes the rest of the line. Every number is
// checked when the script is read.
#pragma once

#include <string>
#include <vector>

namespace velmora::app {

struct ScriptStep {
    long frame = 0;
    std::string command;  // tap click press release key pad pause resume clock screenshot dump quit
    std::vector<std::string> args;
    float x = 0, y = 0;  // tap, in layout units
    double seconds = 0;  // clock
    int line = 0;
};

// Taps reach this far from the centre, in layout units; one clock step moves at most this far.
constexpr double kMaxTapUnits = 100000;
constexpr double kMaxClockStep = 1e9;
constexpr size_t kMaxScriptBytes = 4 << 20;
// The keys the game answers (OnKey), by their SDL names; a script's key step names one of them,
// so a misspelt key ("space") stops the script instead of doing nothing.
constexpr const char* kScriptKeys[] = {"Space", "Return", "Keypad Enter", "M",         "B",
                                       "P",     "Escape", "Tab",          "Shift+Tab", "Up",
                                       "Down",  "Left",   "Right"};

// A pad step's buttons, by SDL's names; each is pressed and released.
constexpr const char* kPadButtons[] = {"a",    "b",    "x",      "y",      "start",
                                       "back", "dpup", "dpdown", "dpleft", "dpright"};

// False with a message "NAME:LINE: why" when a line is not a step.
bool ParseScript(const std::string& text, const std::string& name, std::vector<ScriptStep>& steps,
                 std::string& error);
// The same for a file; also false when it cannot be read or is larger than kMaxScriptBytes.
bool LoadScript(const std::string& file, std::vector<ScriptStep>& steps, std::string& error);

}  // namespace velmora::app
