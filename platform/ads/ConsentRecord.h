// The consent module's memory on this device: the last status and the player's answer, kept as
// key=value lines in the data directory.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ads/MobileAds.h"

namespace velmora::ads {

struct ConsentRecord {
    ConsentStatus status = ConsentStatus::Unknown;
    std::string choice;          // "", "consent", "no_consent", "custom"
    std::vector<bool> purposes;  // the switches of the last answer

    friend bool operator==(const ConsentRecord&, const ConsentRecord&) = default;

    std::string ToText() const;
    // nullopt when the text is damaged in any way.
    static std::optional<ConsentRecord> FromText(const std::string& text);
    // A missing, damaged, oversized or symlinked file gives a fresh record.
    static ConsentRecord Load(const std::string& file);
    // Written beside the file and renamed over it.
    bool Save(const std::string& file) const;
};

}  // namespace velmora::ads
