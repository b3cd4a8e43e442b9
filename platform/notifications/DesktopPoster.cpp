/*
 * Starts one notify-send process for each post and keeps its pid until the process has been
 * reaped. Post builds the argument words and spawns the program without waiting for it; a later
 * Collect reaps the children that ended and counts the failures. The destructor makes a waiting
 * Collect, so no child is left unreaped.
 */
#include "platform/notifications/DesktopPoster.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/engine/ProgramPath.h"

extern char** environ;

namespace velmora {

DesktopPoster::~DesktopPoster() {
    Collect(true);
}

void DesktopPoster::Allowed() {}

std::string DesktopPoster::Find() {
    return engine::FindProgram(kProgram);
}

std::vector<std::string> DesktopPoster::Arguments(const std::string& program,
                                                  const std::string& icon, const std::string& title,
                                                  const std::string& body) const {
    std::vector<std::string> words{program, "--app-name=" + appName_};
    if (!icon.empty()) words.push_back("--icon=" + icon);
    words.push_back("--");
    words.push_back(title);
    words.push_back(body);
    return words;
}

DesktopPoster::Result DesktopPoster::Post(const std::string& icon, const std::string& title,
                                          const std::string& body) {
    std::string program = Find();
    if (program.empty()) return Result::Absent;
    std::vector<std::string> words = Arguments(program, icon, title, body);
    // These pointers lead into the strings of words, which must stay alive and unchanged until the
    // spawn call returns. The list has to end in a null pointer.
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return Result::Failed;
    children_.push_back(pid);
    return Result::Started;
}

int DesktopPoster::Collect(bool wait) {
    using Clock = std::chrono::steady_clock;
    const auto giveUp = Clock::now() + std::chrono::seconds(10);
    int failed = 0;
    while (!children_.empty()) {
        // The index moves on only past a child that is still running; after an erase the next
        // child already sits at i.
        for (size_t i = 0; i < children_.size();) {
            int status = 0;
            pid_t r = ::waitpid(children_[i], &status, WNOHANG);
            if (r == 0) {
                ++i;
                continue;
            }
            // A waitpid error also counts as a failure and drops the pid, as its exit status can
            // no longer be learned.
            if (r < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
            children_.erase(children_.begin() + long(i));
        }
        if (!wait || children_.empty()) break;
        if (Clock::now() > giveUp) {
            for (pid_t pid : children_) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
                ++failed;
            }
            children_.clear();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return failed;
}

}  // namespace velmora
