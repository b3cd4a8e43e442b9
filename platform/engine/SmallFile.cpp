/*
 * Reads a file in blocks under a size cap, and replaces one by way of a temporary that is renamed
 * only after each earlier step succeeded.
 */
#include "platform/engine/SmallFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace engine {

SmallFile ReadSmallFile(const std::string& path, size_t maxBytes) {
    SmallFile out;
    // O_NONBLOCK lets the open of a pipe return without waiting for a writer; fstat then rejects
    // it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        out.err = errno;
        out.status = out.err == ENOENT ? SmallFile::Status::Missing : SmallFile::Status::Unopened;
        return out;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && size_t(st.st_size) <= maxBytes;
    char buf[4096];
    // The file may grow while it is read: the cap holds for what is read too.
    while (ok) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n < 0) out.err = errno;
            ok = n == 0;
            break;
        }
        out.text.append(buf, size_t(n));
        // Checked after each block, so at most one buffer beyond the cap is ever held. Exactly
        // maxBytes is allowed.
        ok = out.text.size() <= maxBytes;
    }
    ::close(fd);
    out.status = ok ? SmallFile::Status::Ok : SmallFile::Status::Bad;
    // A failed read hands out no partial text.
    if (!ok) out.text.clear();
    return out;
}

bool WriteFileAtomically(const std::string& path, const std::string& text) {
    // A fresh name made by us alone (0600): nothing already there is opened or followed.
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    bool ok = fd >= 0;
    for (size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += size_t(n);
    }
    if (fd >= 0) {
        // The call stands before ok so that it runs even after a failed write; likewise close,
        // which must release the descriptor.
        ok = ::fsync(fd) == 0 && ok;
        ok = ::close(fd) == 0 && ok;
    }
    ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
    // When mkstemp failed there is no temporary to remove.
    if (!ok && fd >= 0) ::unlink(temp.c_str());
    return ok;
}

}  // namespace engine
