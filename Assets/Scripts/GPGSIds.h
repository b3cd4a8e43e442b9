// Identifiers the game-services platform issued for this game; build settings.
#pragma once

#include "velmora/Settings.h"

namespace velmora {

// Gives the leaderboard and achievement identifiers names the game code can use, each an alias of
// a constant in velmora/Settings.h, so a changed identifier is edited there. Game's constructor
// gathers the achievement ones into achievementID.
struct GPGSIds {
    static constexpr const char* leaderboard_total_wins = settings::kLeaderboardTotalWins;
    static constexpr const char* achievement_three_triple_diamonds =
        settings::kAchThreeTripleDiamonds;
    static constexpr const char* achievement_triple_seven = settings::kAchTripleSeven;
    static constexpr const char* achievement_three_triple_bar = settings::kAchThreeTripleBar;
    static constexpr const char* achievement_three_double_bar = settings::kAchThreeDoubleBar;
    static constexpr const char* achievement_three_single_bar = settings::kAchThreeSingleBar;
};

}  // namespace velmora
