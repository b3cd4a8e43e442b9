// A file layer under SQLite that fails or kills on cue: every write and sync of the process's
// databases passes through it once Install() has made it the default. Counts start at zero.
#pragma once

#include <signal.h>
#include <sqlite3.h>

#include <cstring>

namespace velmora::testing {

// The settings and counts are static, so one set of them serves the whole process, whichever
// connection does the writing. Open wraps the real file handle in a File; Write, Truncate and Sync
// pass through Step before reaching the real layer, and the other methods forward straight to it.
struct FaultVfs {
    // The operation is counted first and then returns this code without reaching the real file, so
    // the bytes on disk stay as they were.
    static inline int failWrites = 0;    // a SQLite code each write and sync returns; 0: none
    // Counted from zero: 0 dies at the first operation, 2 at the third. The count starts at 0 and
    // goes up, so -1 matches nothing.
    static inline long killAtOp = -1;    // the process dies as by kill -9 at this write or sync
    static inline long killAtSync = -1;  // ... or at this sync, before it runs
    // A sync counts in both. Two writes and a sync leave ops at 3 and syncs at 1.
    static inline long ops = 0, syncs = 0;

    // Clears the settings and counts but leaves the layer registered, so databases opened before
    // and after go on passing through it.
    static void Reset() {
        failWrites = 0;
        killAtOp = killAtSync = -1;
        ops = syncs = 0;
    }

    static void Install() {
        // SQLite keeps the pointer it is given, so the object must outlive every connection. The
        // initialiser runs once, before the first registration, so a second Install() cannot pick
        // up this layer as its own real one.
        static sqlite3_vfs vfs = [] {
            sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
            // Entries not replaced below, such as xDelete and xAccess, stay those of the real
            // layer, so they are neither counted nor failed.
            sqlite3_vfs v = *real;
            v.zName = "velmora-fault";
            v.pAppData = real;
            // SQLite allocates this many bytes per open file: a File first, then the space the
            // real layer wants for its own handle.
            v.szOsFile = int(sizeof(File)) + real->szOsFile;
            v.xOpen = &Open;
            return v;
        }();
        sqlite3_vfs_register(&vfs, 1);
    }

  private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    // Counts one write or sync; true when it is to fail.
    static int Step(bool sync) {
        // The old count is compared and then raised. SIGKILL cannot be caught, so no destructor or
        // exit handler runs and the sync does not happen.
        if (sync && syncs++ == killAtSync) ::raise(SIGKILL);
        if (ops++ == killAtOp) ::raise(SIGKILL);
        return failWrites;
    }

    static int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
    static int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
        return Real(f)->pMethods->xRead(Real(f), p, n, at);
    }
    static int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
        if (int rc = Step(false)) return rc;
        return Real(f)->pMethods->xWrite(Real(f), p, n, at);
    }
    // Cutting a file changes it on disk, so it takes a number in ops and fails like a write.
    static int Truncate(sqlite3_file* f, sqlite3_int64 size) {
        if (int rc = Step(false)) return rc;
        return Real(f)->pMethods->xTruncate(Real(f), size);
    }
    static int Sync(sqlite3_file* f, int flags) {
        // A sync reports a full disk as a failed fsync; other codes pass through as set.
        if (int rc = Step(true)) return rc == SQLITE_FULL ? SQLITE_IOERR_FSYNC : rc;
        return Real(f)->pMethods->xSync(Real(f), flags);
    }
    static int FileSize(sqlite3_file* f, sqlite3_int64* size) {
        return Real(f)->pMethods->xFileSize(Real(f), size);
    }
    static int Lock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
    static int Unlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
    static int CheckLock(sqlite3_file* f, int* out) {
        return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
    }
    static int Control(sqlite3_file* f, int op, void* arg) {
        return Real(f)->pMethods->xFileControl(Real(f), op, arg);
    }
    static int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
    static int Device(sqlite3_file* f) {
        return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
    }
    // The shared-memory calls serve WAL mode and bypass Step, so they do not shift the operation
    // numbers.
    static int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
    }
    static int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
        return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
    }
    static void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
    static int ShmUnmap(sqlite3_file* f, int del) {
        return Real(f)->pMethods->xShmUnmap(Real(f), del);
    }
    static int Fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
        return Real(f)->pMethods->xFetch(Real(f), at, n, out);
    }
    static int Unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
        return Real(f)->pMethods->xUnfetch(Real(f), at, p);
    }

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
        // Version 3 tells SQLite that the shared-memory entries and xFetch and xUnfetch are
        // present. The list is positional and must keep the order of sqlite3_io_methods.
        static const sqlite3_io_methods methods = {
            3,        &Close,      &Read,      &Write,   &Truncate,   &Sync,   &FileSize,
            &Lock,    &Unlock,     &CheckLock, &Control, &SectorSize, &Device, &ShmMap,
            &ShmLock, &ShmBarrier, &ShmUnmap,  &Fetch,   &Unfetch};
        auto* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
        auto* file = reinterpret_cast<File*>(f);
        // The real handle lies directly behind the File, in the extra bytes asked for through
        // szOsFile.
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        // Clears pMethods along with the rest, so it reads as null if the real open fails before
        // setting it.
        std::memset(file->real, 0, size_t(real->szOsFile));
        const int rc = real->xOpen(real, name, file->real, flags, outFlags);
        // SQLite calls xClose after a failed open when pMethods is set. Mirroring the real handle
        // makes the wrapper closed exactly when the real file needs it.
        file->base.pMethods = file->real->pMethods ? &methods : nullptr;
        return rc;
    }
};

}  // namespace velmora::testing
