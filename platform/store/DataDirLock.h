// An exclusive hold on a data directory while the game runs: two copies on one directory would
// each keep their own credits in memory and overwrite each other's books.
#pragma once

#include <memory>
#include <string>

namespace velmora {

class DataDirLock {
  public:
    enum class Result { kHeld, kTaken, kUnavailable };

    // kHeld: this process holds the directory until the lock dies. kTaken: another process
    // holds it. kUnavailable: no lock can be had there (why says so), so nothing keeps a second
    // copy out: the caller must not write there.
    static Result Acquire(const std::string& dataDir, std::unique_ptr<DataDirLock>& out,
                          std::string& why);
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    static constexpr const char* kFileName = "velmora.lock";

  private:
    explicit DataDirLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace velmora
