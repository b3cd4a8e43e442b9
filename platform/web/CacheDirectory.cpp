/*
 * Keeps files in one directory that is opened once, when the object is made, and reached from then
 * on through its descriptor. The constructor makes the path, opens it and checks what it got; only
 * a directory that passes sets fd_, which the other methods test before they touch the disk. Names
 * go through SafeName first, which leaves no slash in them, so the *at calls stay inside that
 * directory even if its path is later renamed or replaced.
 */
#include "CacheDirectory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/engine/DebugLog.h"

namespace velmora {

namespace {

bool SafeChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

bool Alnum(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// FNV-1a: stable across runs and builds, so the same name finds the same file next time.
uint64_t Fnv1a(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Makes each missing component of dir with mode 0700.
bool MakeDirs(const std::string& dir) {
    // Starts at 1 so that a leading slash is not taken for an empty component; the pass at pos ==
    // size makes the last one. "/a/b" gives "/a", then "/a/b".
    for (size_t pos = 1; pos <= dir.size(); ++pos) {
        if (pos != dir.size() && dir[pos] != '/') continue;
        std::string part = dir.substr(0, pos);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

}  // namespace

std::string CacheDirectory::SafeName(const std::string& name) {
    if (name.empty()) return "";
    bool safe = name.size() <= kMaxNameLength && name[0] != '.';
    for (char c : name)
        safe = safe && SafeChar(c);
    if (safe) return name;
    std::string ext;
    size_t dot = name.rfind('.');
    // An extension is kept when one to five characters, all alphanumeric, follow the last dot: "my
    // cat.png" becomes h, 16 hex digits and ".png", while "my cat.p-g" becomes the hash alone.
    if (dot != std::string::npos && dot + 1 < name.size() && name.size() - dot <= 6) {
        ext = name.substr(dot);
        for (size_t i = 1; i < ext.size(); ++i)
            if (!Alnum(ext[i])) ext.clear();
    }
    char hash[24];
    std::snprintf(hash, sizeof hash, "h%016llx", static_cast<unsigned long long>(Fnv1a(name)));
    return hash + ext;
}

CacheDirectory::CacheDirectory(std::string dir) : dir_(std::move(dir)) {
    // With a trailing slash, open would follow a symlink despite O_NOFOLLOW. A lone "/" stays.
    while (dir_.size() > 1 && dir_.back() == '/')
        dir_.pop_back();
    if (dir_.empty()) {
        error_ = "no cache directory given";
        return;
    }
    if (!MakeDirs(dir_)) {
        error_ = "cannot make " + dir_ + ": " + std::strerror(errno);
        return;
    }
    int fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    struct stat link {};
    if (fd < 0 && ::lstat(dir_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        // O_NOFOLLOW says "Not a directory" or "Too many levels of symbolic links" here.
        error_ = dir_ + " is a symbolic link";
    } else if (fd < 0 || ::fstat(fd, &st) != 0) {
        error_ = "cannot open " + dir_ + ": " + std::strerror(errno);
    } else if (st.st_uid != ::geteuid()) {
        error_ = dir_ + " belongs to another user";
    } else if (st.st_mode & (S_IWGRP | S_IWOTH)) {
        error_ = dir_ + " is writable by others";
    } else {
        fd_ = fd;
        return;
    }
    if (fd >= 0) ::close(fd);
    engine::DebugLog("cache: " + error_ + "; the cache is off");
}

CacheDirectory::~CacheDirectory() {
    if (fd_ >= 0) ::close(fd_);
}

bool CacheDirectory::Exists(const std::string& name) const {
    std::string safe = SafeName(name);
    struct stat st {};
    return fd_ >= 0 && !safe.empty() &&
           ::fstatat(fd_, safe.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::vector<uint8_t>> CacheDirectory::Read(const std::string& name) const {
    std::string safe = SafeName(name);
    if (fd_ < 0 || safe.empty()) return std::nullopt;
    // O_NONBLOCK keeps a FIFO of this name from blocking the open; the fstat below then turns away
    // whatever is not a regular file.
    int fd = ::openat(fd_, safe.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::optional<std::vector<uint8_t>> out;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && size_t(st.st_size) <= kMaxFileBytes) {
        std::vector<uint8_t> bytes(size_t(st.st_size));
        size_t got = 0;
        while (got < bytes.size()) {
            ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += size_t(n);
        }
        // A file that shrank or failed midway is a miss, not a partial result; an empty file gives
        // an empty vector, not nullopt.
        if (got == bytes.size()) out = std::move(bytes);
    }
    ::close(fd);
    return out;
}

bool CacheDirectory::Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string safe = SafeName(name);
    if (fd_ < 0 || safe.empty() || bytes.size() > kMaxFileBytes) return false;
    // A fresh name that no one can have planted: O_EXCL refuses anything already there.
    static std::mt19937_64 pick{std::random_device{}()};
    std::string temp;
    int fd = -1;
    // Only a name already taken is worth another try. The leading dot keeps temporary names apart
    // from cached ones, since SafeName never returns one.
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        char buf[40];
        std::snprintf(buf, sizeof buf, ".tmp-%016llx", static_cast<unsigned long long>(pick()));
        temp = buf;
        fd =
            ::openat(fd_, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return false;
    size_t put = 0;
    while (put < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + put, bytes.size() - put);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        put += size_t(n);
    }
    // The bytes must reach the disk before the rename, or a crash could leave the final name on a
    // cut-short file.
    bool ok = put == bytes.size() && ::fsync(fd) == 0;
    // close stands first so that the descriptor is released even when ok is already false.
    ok = ::close(fd) == 0 && ok;
    // rename replaces a symlink of that name itself, never what it points at.
    if (ok && ::renameat(fd_, temp.c_str(), fd_, safe.c_str()) == 0) return true;
    ::unlinkat(fd_, temp.c_str(), 0);
    // A file kept earlier under this name is still there, unchanged.
    return false;
}

bool CacheDirectory::Remove(const std::string& name) {
    std::string safe = SafeName(name);
    return fd_ >= 0 && !safe.empty() && ::unlinkat(fd_, safe.c_str(), 0) == 0;
}

}  // namespace velmora
