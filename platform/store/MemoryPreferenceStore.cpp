/*
 * Keeps the preferences in a std::map, so they last only as long as the object; the map's order
 * gives Keys its sorted result, and batches do nothing, as the base class's empty hooks stay in
 * place.
 */
#include "platform/store/MemoryPreferenceStore.h"

namespace velmora {

std::optional<std::string> MemoryPreferenceStore::Read(const std::string& key) {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void MemoryPreferenceStore::Write(const std::string& key, const std::string& value) {
    values_[key] = value;
}

std::vector<std::string> MemoryPreferenceStore::Keys() {
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& [key, value] : values_)
        keys.push_back(key);
    return keys;
}

bool MemoryPreferenceStore::Remove(const std::string& key) {
    return values_.erase(key) > 0;
}

}  // namespace velmora
