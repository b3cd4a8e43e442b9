// The game's persistent store: one SQLite file, key names hashed and everything sealed with a
// per-device key. Damage is moved aside and never stops the game; a file that cannot be written
// right now (full disk, read-only, I/O error, held elsewhere) is left as it is. Calls may come
// from any thread.
#pragma once

#include <functional>
#include <memory>

#include "platform/store/PreferenceStore.h"

namespace velmora {

class SqlitePreferenceStore : public PreferenceStore {
  public:
    using LogSink = std::function<void(const std::string&)>;
    // kReadOnly reads what is there and never makes, moves or writes a file (a second reader
    // beside a running game).
    enum class Access { kReadWrite, kReadOnly };

    // Never null and never throws: when nothing can be kept on disk the store lives in memory
    // for this run. An empty keyFile means <dataDir>/device.key; an empty log writes to stderr.
    static std::unique_ptr<SqlitePreferenceStore> Open(const std::string& dataDir,
                                                       const std::string& keyFile = "",
                                                       LogSink log = {},
                                                       Access access = Access::kReadWrite);
    ~SqlitePreferenceStore() override;

    std::optional<std::string> Read(const std::string& key) override;
    void Write(const std::string& key, const std::string& value) override;
    std::vector<std::string> Keys() override;
    bool Remove(const std::string& key) override;
    void BeginBatch() override;
    void CommitBatch() override;

    // False while the file cannot be written (changes are kept for this run and tried again
    // on the next change).
    bool IsPersistent() const;
    // True when every change so far is in the file.
    bool AllSaved() const;
    // Called once a run, outside the store's lock, when changes could not be saved (also at
    // once if that is already so).
    void SetSaveFailureHandler(std::function<void()> handler);
    // Called after every commit that reached the file, outside the store's lock.
    void SetSavedHandler(std::function<void()> handler);
    std::string DatabasePath() const;

  private:
    struct Impl;
    explicit SqlitePreferenceStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace velmora
