// The temporary cache directory: downloaded pictures kept between runs. File names come from a
// server, so each one is made safe before use, every path stays inside the directory, no symlink
// is followed and a file is replaced in one step (temporary file + rename).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/web/FileCache.h"

namespace velmora {

class CacheDirectory : public FileCache {
  public:
    static constexpr size_t kMaxNameLength = 100;
    static constexpr size_t kMaxFileBytes = 8 * 1024 * 1024;

    // Makes the directory (0700, parents too) when it is missing. A directory that is a symlink,
    // belongs to another user or that others may write to is refused: the cache is then off and
    // every lookup misses and every write fails.
    explicit CacheDirectory(std::string dir);
    ~CacheDirectory() override;
    CacheDirectory(const CacheDirectory&) = delete;
    CacheDirectory& operator=(const CacheDirectory&) = delete;

    bool Usable() const override { return fd_ >= 0; }
    const std::string& Path() const { return dir_; }
    const std::string& Error() const { return error_; }

    // The name a file is kept under: the name itself when it has only [A-Za-z0-9._-], no leading
    // dot and at most 100 characters, else a hash of it with its extension. Empty for an empty
    // name, which is never a file.
    static std::string SafeName(const std::string& name);

    // All take the name as the server gave it.
    bool Exists(const std::string& name) const override;
    std::optional<std::vector<uint8_t>> Read(const std::string& name) const override;
    bool Write(const std::string& name, const std::vector<uint8_t>& bytes) override;
    bool Remove(const std::string& name) override;

  private:
    std::string dir_;
    std::string error_;
    int fd_ = -1;
};

}  // namespace velmora
