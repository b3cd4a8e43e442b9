// The temporary cache the game keeps downloaded pictures in: files by name, each read or written
// in one step. The desktop's implementation is CacheDirectory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

class FileCache {
  public:
    virtual ~FileCache() = default;
    // False when nothing can be kept (the folder was refused): every lookup misses.
    virtual bool Usable() const = 0;
    // Names are taken as a server gave them; the cache makes them safe.
    virtual bool Exists(const std::string& name) const = 0;
    virtual std::optional<std::vector<uint8_t>> Read(const std::string& name) const = 0;
    virtual bool Write(const std::string& name, const std::vector<uint8_t>& bytes) = 0;
    virtual bool Remove(const std::string& name) = 0;
};

}  // namespace velmora
