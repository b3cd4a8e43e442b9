// Runs the velmora program as a player would, with its output kept for the test to read.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/platform/store/TempDir.h"

namespace velmora::testing {

struct Outcome {
    int exitCode = -1;  // -1 when a signal ended it
    int signal = 0;
    std::string out, err;
};

// before runs in the child just before the program starts (to drop privileges, say); program is
// the velmora to run, the built one unless given.
inline Outcome RunVelmora(const std::vector<std::string>& args, const TempDir& work,
                          void (*before)() = nullptr,
                          const std::string& program = VELMORA_PROGRAM) {
    const std::string outFile = work / "stdout", errFile = work / "stderr";
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("BROWSER", "true", 1);
        std::vector<char*> argv = {const_cast<char*>(program.c_str())};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (before) before();
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    Outcome o;
    if (WIFEXITED(status)) o.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) o.signal = WTERMSIG(status);
    o.out = ReadFile(outFile);
    o.err = ReadFile(errFile);
    return o;
}

}  // namespace velmora::testing
