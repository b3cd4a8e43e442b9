// The local player's game-services record, kept as key=value lines in the data directory.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace velmora {

struct GameServicesProfile {
    bool signedIn = false;  // signed in before and not signed out since
    std::string playerName = "Player";
    std::map<std::string, int64_t> bestScores;      // leaderboard id -> best score
    std::map<std::string, std::string> unlockedAt;  // achievement id -> UTC date-time text

    friend bool operator==(const GameServicesProfile&, const GameServicesProfile&) = default;

    std::string ToText() const;
    // nullopt when the text is damaged in any way.
    static std::optional<GameServicesProfile> FromText(const std::string& text);

    // A missing or damaged file gives a fresh profile; one that is there but cannot be read
    // (no permission, an I/O error) gives nullopt: it may be whole, so nothing may replace it.
    static std::optional<GameServicesProfile> Load(const std::string& file);
    // Written to a fresh temporary file beside it and renamed over it, so a crash leaves the old
    // or the new one; a link in its place is replaced, never written through.
    bool Save(const std::string& file) const;
};

}  // namespace velmora
