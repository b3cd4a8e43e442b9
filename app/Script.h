// Scripted input for headless runs: one step a line, "FRAME COMMAND ARGS"; '#' starts a comment.
// A command with one argument (a node path, a file) takes the rest of the line.
#pragma once

#include <string>
#include <vector>

namespace velmora::app {

struct ScriptStep {
    long frame = 0;
    std::string command;  // tap click press release pause resume clock screenshot dump quit
    std::vector<std::string> args;
    int line = 0;
};

// False with a message naming the line when the file cannot be read or a line is not a step.
bool LoadScript(const std::string& file, std::vector<ScriptStep>& steps, std::string& error);

}  // namespace velmora::app
