// Keyed hashing and sealing of preference rows; internal to velmora_store.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/FileMoves.h"

namespace velmora::store_detail {

using Bytes = std::vector<unsigned char>;
using DeviceKey = std::array<unsigned char, 32>;

// Reads the key at path, or makes one there (0600) when missing. Only a regular file of the right
// length is a key: anything else there (a link, a pipe, a file of another length) is moved aside
// first, and a key others may read is tightened to 0600. While a saved game is kept (saveExists),
// a link, which may lead to that save's key, or a loose key that cannot be tightened is left as
// it is and refused. nullopt, after a log line, when no key can be had. With create false
// nothing is made, moved or changed.
std::optional<DeviceKey> LoadOrCreateDeviceKey(const std::string& path, const Log& log,
                                               bool create = true, bool saveExists = false);

class StoreCipher {
  public:
    explicit StoreCipher(const DeviceKey& deviceKey);
    ~StoreCipher();
    StoreCipher(const StoreCipher&) = delete;
    StoreCipher& operator=(const StoreCipher&) = delete;

    // Row id of a key name; also the associated data of its sealed name and value.
    Bytes Id(std::string_view name) const;
    // Tells whether a database was made with this device key.
    Bytes KeyCheck() const;

    Bytes SealValue(std::string_view plain, const Bytes& id) const;
    Bytes SealName(std::string_view plain, const Bytes& id) const;
    std::optional<std::string> OpenValue(const void* sealed, size_t size, const Bytes& id) const;
    std::optional<std::string> OpenName(const void* sealed, size_t size, const Bytes& id) const;

  private:
    DeviceKey hashKey_{}, valueKey_{}, nameKey_{};
};

}  // namespace velmora::store_detail
