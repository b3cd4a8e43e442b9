// Persistent key-value settings of the game: one text value per key, with typed helpers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class PreferenceStore {
  public:
    virtual ~PreferenceStore() = default;

    virtual std::optional<std::string> Read(const std::string& key) = 0;
    virtual void Write(const std::string& key, const std::string& value) = 0;
    // Sorted ascending.
    virtual std::vector<std::string> Keys() = 0;
    // True when the key was there.
    virtual bool Remove(const std::string& key) = 0;

    // Writes and removals up to the matching CommitBatch land in one commit, so a crash keeps
    // all of them or none; reads see them at once. Batches nest: the outermost commit writes.
    virtual void BeginBatch() {}
    virtual void CommitBatch() {}

    // A batch for one scope: several keys of one event.
    class Batch {
      public:
        explicit Batch(PreferenceStore& store) : store_(store) { store_.BeginBatch(); }
        ~Batch() { store_.CommitBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        PreferenceStore& store_;
    };

    // Missing, empty or unparsable values give def.
    int32_t GetInt(const std::string& key, int32_t def);
    int64_t GetLong(const std::string& key, int64_t def);
    // Only a missing value gives def.
    std::string GetString(const std::string& key, std::string def);

    void SetInt(const std::string& key, int32_t value);
    void SetLong(const std::string& key, int64_t value);
    void SetString(const std::string& key, const std::string& value);
};

// Optional ASCII whitespace around an optional sign and decimal digits; must fit exactly.
std::optional<int32_t> ParseInt32(std::string_view text);
std::optional<int64_t> ParseInt64(std::string_view text);

}  // namespace velmora
