// In-process store: unit tests of the game, and the fallback when no file can be kept.
#pragma once

#include <map>

#include "platform/store/PreferenceStore.h"

namespace velmora {

class MemoryPreferenceStore : public PreferenceStore {
  public:
    std::optional<std::string> Read(const std::string& key) override;
    void Write(const std::string& key, const std::string& value) override;
    std::vector<std::string> Keys() override;
    bool Remove(const std::string& key) override;

  private:
    std::map<std::string, std::string> values_;
};

}  // namespace velmora
