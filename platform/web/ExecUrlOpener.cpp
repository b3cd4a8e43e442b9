#include "platform/web/ExecUrlOpener.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/engine/DebugLog.h"
#include "platform/engine/ProgramPath.h"

namespace velmora {

namespace {

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// For the log only: a refused link may carry line breaks meant to forge log lines.
std::string Printable(std::string_view link) {
    std::string out(link.substr(0, 80));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return link.size() > 80 ? out + "..." : out;
}

bool SafeCharacters(std::string_view link) {
    for (unsigned char c : link)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

// The program's full path, or empty: an exec that fails in the child would go unseen.
std::string FindOpener(const std::string& program) {
    if (program.find('/') == std::string::npos) return engine::FindProgram(program);
    struct stat st {};
    const bool executable = ::stat(program.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                            ::access(program.c_str(), X_OK) == 0;
    return executable ? program : "";
}

void CloseInheritedFiles() {
#ifdef __linux__
    if (::close_range(3, ~0U, 0) == 0) return;
#endif
    long max = ::sysconf(_SC_OPEN_MAX);
    for (int fd = 3; fd < (max > 0 ? max : 1024); ++fd)
        ::close(fd);
}

// Double fork: the opener is adopted by init, so no zombie is left and nothing waits for it.
bool Spawn(const std::string& program, const std::string& link) {
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(link.c_str()), nullptr};
    pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        // A failed second fork must not be reported as a started opener.
        pid_t grandchild = ::fork();
        if (grandchild < 0) ::_exit(1);
        if (grandchild > 0) ::_exit(0);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        int devnull = ::open("/dev/null", O_RDONLY);
        if (devnull >= 0) ::dup2(devnull, 0);
        CloseInheritedFiles();
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::string ExecUrlOpener::Translate(const std::string& link) {
    if (link.empty() || link.size() > kMaxLength || link[0] == '-' || !SafeCharacters(link))
        return "";
    size_t sep = link.find("://");
    if (sep == std::string::npos || sep + 3 == link.size()) return "";
    std::string scheme = Lower(std::string_view(link).substr(0, sep));
    std::string rest = link.substr(sep + 3);
    if (scheme == "http" || scheme == "https") return scheme + "://" + rest;
    if (scheme != "market") return "";
    // The store app is missing on a desktop; its web pages take the same queries.
    constexpr std::string_view kDetails = "details?id=", kSearch = "search?q=";
    if (StartsWith(rest, kDetails) && rest.size() > kDetails.size())
        return "https://play.google.com/store/apps/" + rest;
    if (StartsWith(rest, kSearch) && rest.size() > kSearch.size())
        return "https://play.google.com/store/" + rest + "&c=apps";
    return "";
}

bool ExecUrlOpener::Open(const std::string& link) {
    std::string target = Translate(link);
    if (target.empty()) {
        engine::DebugLog("UrlOpener: refused link \"" + Printable(link) + "\"");
        return false;
    }
    std::string program = FindOpener(program_);
    if (program.empty()) {
        engine::DebugLog("UrlOpener: no " + program_ + " in PATH; not opening " + target);
        return false;
    }
    if (!Spawn(program, target)) {
        engine::DebugLog("UrlOpener: could not start " + program);
        return false;
    }
    return true;
}

}  // namespace velmora
