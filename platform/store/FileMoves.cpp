/*
 * Moves unwanted files out of the way, creates directories and flushes directory changes to disk.
 * MoveAside finds a free time-stamped name, renames the file and its companions to it and then
 * syncs their directory. Failures come back as false or an empty result, with the reason in why or
 * in errno.
 */
#include "platform/store/FileMoves.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace velmora::store_detail {
namespace fs = std::filesystem;

namespace {

// Whole seconds only, so two moves within one second get the same stamp; MoveAside's counter keeps
// them apart.
std::string CompactUtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// lstat, so a dangling link also counts as a name in use.
bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

std::string ErrnoText(int err) {
    return std::strerror(err);
}

std::optional<std::string> MoveAside(const std::string& path, const std::string& tag,
                                     std::initializer_list<const char*> suffixes) {
    const std::string base = path + "." + tag + "-" + CompactUtcStamp();
    auto taken = [&](const std::string& name) {
        if (Exists(name)) return true;
        for (const char* suffix : suffixes) {
            if (Exists(name + suffix)) return true;
        }
        return false;
    };
    // The name must be free with each suffix too: if base-wal is taken, the file goes to base-1
    // and its companion to base-1-wal, so the set keeps one stem.
    std::string target = base;
    for (int n = 1; taken(target); ++n)
        target = base + "-" + std::to_string(n);

    bool moved = ::rename(path.c_str(), target.c_str()) == 0;
    // The renames below may change errno, and the caller is to see the main file's error.
    const int mainErr = errno;
    for (const char* suffix : suffixes) {
        const std::string from = path + suffix;
        if (Exists(from) && ::rename(from.c_str(), (target + suffix).c_str()) == 0) moved = true;
    }
    if (!moved) {
        errno = mainErr;
        return std::nullopt;
    }
    SyncDirectoryOf(target);
    return target;
}

bool EnsureDirectory(const std::string& dir, std::string& why) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        why = dir + " is not a directory";
        return false;
    }
    // Parents come first: with only a present, a/b/c makes a/b and then c. The root is its own
    // parent, which ends the recursion.
    const fs::path parent = fs::path(dir).parent_path();
    if (!parent.empty() && parent != fs::path(dir) && !EnsureDirectory(parent.string(), why)) {
        return false;
    }
    // Another process may have made it since the stat above, so EEXIST is no failure.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        why = "cannot create " + dir + ": " + ErrnoText(errno);
        return false;
    }
    return true;
}

std::string ResolvedDirectory(const std::string& dir) {
    std::error_code ec;
    fs::path resolved = fs::canonical(dir, ec);
    if (ec) resolved = fs::absolute(dir, ec).lexically_normal();
    return resolved.string();
}

void SyncDirectoryOf(const std::string& path) {
    std::string dir = fs::path(path).parent_path().string();
    // A bare file name has no parent part; its entry is in the current directory.
    if (dir.empty()) dir = ".";
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace velmora::store_detail
