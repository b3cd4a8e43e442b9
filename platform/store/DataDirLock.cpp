/*
 * Takes an exclusive flock on a file inside the data directory, so that a second process asking
 * for the same directory is turned away. Acquire makes the directory, opens the lock file and
 * hands out an object that owns the descriptor; the destructor closes it, which drops the lock.
 * The file stays behind, and its presence alone means nothing, since the kernel ends the lock with
 * the process.
 */
#include "platform/store/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/store/FileMoves.h"

namespace velmora {
using namespace store_detail;

DataDirLock::Result DataDirLock::Acquire(const std::string& dataDir,
                                         std::unique_ptr<DataDirLock>& out, std::string& why) {
    if (!EnsureDirectory(dataDir, why)) return Result::kUnavailable;
    const std::string path = dataDir + "/" + kFileName;
    // The first try may move something wrong out of the lock's place; the second then makes a
    // fresh file.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // O_NOFOLLOW makes a link fail with ELOOP, and O_NONBLOCK keeps the read-only open below
        // from waiting on a pipe.
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        // A lock file the player may only read (another user's) still takes the lock.
        if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
            fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        struct stat st {};
        if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                out.reset(new DataDirLock(fd));
                return Result::kHeld;
            }
            // Kept before close, which may change errno.
            const int err = errno;
            ::close(fd);
            if (err == EWOULDBLOCK) {
                why = "velmora is already running with the data directory " + dataDir;
                return Result::kTaken;
            }
            why = "cannot lock " + path + ": " + ErrnoText(err);
            return Result::kUnavailable;
        }
        const int err = errno;
        if (fd >= 0) ::close(fd);
        // A link, a folder or anything else in the lock's place is put aside, never opened
        // through.
        if ((fd >= 0 || err == ELOOP || err == EISDIR) && attempt == 0 &&
            MoveAside(path, "notafile"))
            continue;
        // Something that opened but is no regular file leaves no errno of its own, so EINVAL
        // stands for it.
        why = "cannot lock " + path + ": " + ErrnoText(fd >= 0 ? EINVAL : err);
        return Result::kUnavailable;
    }
    why = "cannot lock " + path;
    return Result::kUnavailable;
}

DataDirLock::~DataDirLock() {
    ::close(fd_);
}

}  // namespace velmora
