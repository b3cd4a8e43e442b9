// The one test file that sees Game's fields: the setters of GameSetup.h.
#include "GameSetup.h"

#include "Assets/Scripts/Dialogs.h"
#include "Assets/Scripts/FreeCreditsView.h"
#include "Assets/Scripts/Game.h"

namespace velmora {

// Gathers the access to Game's fields in one type. The Set overloads are chosen by the setup
// struct, and they write the fields directly: nothing is checked against limits, stored or laid
// out again.
struct GameTestAccess {
    template <class T>
    static void Put(T& field, const std::optional<T>& value) {
        // An empty optional leaves the field alone, whereas 0 or false held in one is written like
        // other values.
        if (value) field = *value;
    }
    static void Set(Game& g, const MachineSetup& s) {
        Put(g._credit, s.credit);
        Put(g.bet, s.bet);
        Put(g.win, s.win);
        Put(g.win_type, s.win_type);
        Put(g.play_count, s.play_count);
        Put(g.lucky_timer, s.lucky_timer);
        Put(g.isSpinning, s.isSpinning);
        Put(g.isSound, s.isSound);
        // This flag belongs to the dialogs object, not to the game itself.
        Put(g.dialogs().isReview, s.isReview);
        Put(g.reel_index, s.reel_index);
        Put(g.reel_win, s.reel_win);
        Put(g.reel_status, s.reel_status);
    }
    static void Set(Game& g, const BonusSetup& s) {
        FreeCreditsView& v = g.freeCreditsView();
        Put(v.hourly, s.hourly);
        Put(v.daily, s.daily);
        Put(v.isHourly, s.isHourly);
        Put(v.isDaily, s.isDaily);
        Put(v.isVideo, s.isVideo);
    }
    static void Set(Game& g, const ScreenSetup& s) {
        Put(g.WIN_SIZE, s.WIN_SIZE);
        Put(g.SAFE_SIZE, s.SAFE_SIZE);
        Put(g.SAFE_POSITION, s.SAFE_POSITION);
        Put(g.BANNER_HEIGHT, s.BANNER_HEIGHT);
    }
    // Copies the machine's own strips into the game's field, for a game that never starts.
    static void LoadStrips(Game& g) { g.reel = Game::STRIPS; }
};

// Every GameFace is a Game: MakeGame builds nothing else.
void SetMachine(GameFace& g, const MachineSetup& s) {
    // static_cast does no check at run time, so passing another kind of GameFace would be
    // undefined behaviour.
    GameTestAccess::Set(static_cast<Game&>(g), s);
}
void SetBonuses(GameFace& g, const BonusSetup& s) {
    GameTestAccess::Set(static_cast<Game&>(g), s);
}
void SetScreen(GameFace& g, const ScreenSetup& s) {
    GameTestAccess::Set(static_cast<Game&>(g), s);
}
void LoadStrips(GameFace& g) {
    GameTestAccess::LoadStrips(static_cast<Game&>(g));
}

}  // namespace velmora
