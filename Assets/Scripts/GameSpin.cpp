// The spin: the machine settles it, the game shows it; the timed chain between the game and its
// reels.
#include <algorithm>

#include "Animating.h"
#include "Celebration.h"
#include "Dialogs.h"
#include "Effect.h"
#include "GPGSIds.h"
#include "Game.h"
#include "Number.h"
#include "PaytableView.h"
#include "Reel.h"
#include "platform/engine/ButtonView.h"
#include "platform/engine/Dialog.h"
#include "platform/engine/Messages.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Rumble.h"
#include "platform/gameservices/GameServices.h"
#include "platform/store/PreferenceStore.h"

namespace velmora {

using namespace machine::symbol;

// Settles a spin before the first reel moves, then plays it out as a chain of callbacks. StartSpin
// takes the bet, DrawOutcome fixes the stops and the win, and SpinReels orders the first reel's
// stop; OnReelBroke orders the next one, and once no reel turns OnReelStopped calls StopSpin. That
// books the result through UpdateResult and shows a win. isSpinning spans the whole chain: a loss
// clears it in StopSpin, a win when the credit counter has finished counting.
void Game::StartSpin() {
    if (!CanStartSpin()) return;
    SkipCelebration();
    PlaySound(buttonSound, 0);
    isSpinning = true;
    _credit -= bet;
    // The stored credit still holds this bet until UpdateResult saves the spin; GrantCredits adds
    // _betInPlay back when it stores in between.
    _betInPlay = bet;
    play_count = engine::SaturatingAdd(play_count, 1);
    win = 0;
    if (creditNumber) creditNumber->SetNumber(_credit);
    if (winNumber) winNumber->text = FormatN0(win);
    // Drawn after the label was set to 0: the other way round it would print the win before the
    // reels stop.
    DrawOutcome();
    SpinReels();
}

int Game::DrawOutcome() {
    settlement = machine::Settle(_credit, bet, lucky_timer, engine::Random::Shared(), reel);
    reel_index = settlement.reel_index;
    reel_item = settlement.reel_item;
    win = settlement.payout.win;
    win_type = int32_t(settlement.payout.type);
    reel_win = settlement.payout.reel_win;
    return settlement.chance;
}

void Game::GetWin(const std::array<int32_t, REEL_COUNT>& items, int32_t bet) {
    machine::Payout p = machine::Evaluate(items, bet);
    win = p.win;
    win_type = int32_t(p.type);
    reel_win = p.reel_win;
}

// Looks up two diamonds beside a. A row with another diamond count gives 0 and leaves win_type as
// it was; the pays returned are not multiplied by a bet.
int32_t Game::GetWin(int32_t a, int32_t /*p*/) {
    const machine::PayRow* row = machine::FindRow({TRIPLE_DIAMOND, TRIPLE_DIAMOND, a});
    if (!row || row->diamonds != 2) return 0;
    win_type = int32_t(row->type);
    return row->pays;
}

// p gives the reels of a and b, in that order: with a cherry as a, another symbol as b and p = {0,
// 2}, a cherry row clears reel_win[2].
int32_t Game::GetWin(int32_t a, int32_t b, std::array<int32_t, 2> p) {
    const machine::PayRow* row = machine::FindRow({TRIPLE_DIAMOND, a, b});
    if (!row || row->diamonds != 1) return 0;
    win_type = int32_t(row->type);
    // A lone cherry beside the diamond: the other symbol's reel does not flash.
    if (row->match == machine::Match::Cherries) reel_win[a == CHERRY ? p[1] : p[0]] = 0;
    return row->pays;
}

void Game::UpdateResult() {
    _credit = engine::SaturatingAdd(_credit, int64_t(win));
    _betInPlay = 0;
    if (creditNumber)
        creditNumber->SetNumberWithAnimation(_credit, [this] { OnNumberAnimationEnded(); });
    if (winNumber) winNumber->text = FormatN0(win);

    PreferenceStore& prefs = *platform_.prefs;
    // WinAll may be held as a long or as an int; the larger counts, so a total kept as an int is
    // not lost.
    int64_t total = std::max(prefs.GetLong("WinAll", 0), int64_t(prefs.GetInt("WinAll", 0)));
    total = engine::SaturatingAdd(total, int64_t(win));
    {
        // One commit: a crash between these keys would take credits without counting the spin.
        PreferenceStore::Batch batch(prefs);
        prefs.SetLong("Credit", _credit);
        prefs.SetLong("WinAll", total);
        prefs.SetInt("Bet", bet);
        prefs.SetInt("PlayCount", engine::SaturatingAdd(prefs.GetInt("PlayCount", 0), 1));
        prefs.SetString("Reel", std::to_string(reel_index[0]) + "|" +
                                    std::to_string(reel_index[1]) + "|" +
                                    std::to_string(reel_index[2]));
        SpinHistory::Add(lastSpins, {engine::UtcClock::Current().Now(), bet, reel_index, win});
        prefs.SetString(SpinHistory::KEY, SpinHistory::Format(lastSpins));
        // Type 3 sets bit 2, so a stored 1 becomes 5. ReportPastWins reads these bits, which
        // covers wins made while signed out; types without an achievement are left out.
        if (win > 0 && win_type >= 1 && win_type <= int(achievementID.size()))
            prefs.SetInt(kWinTypesKey, prefs.GetInt(kWinTypesKey, 0) | (1 << (win_type - 1)));
    }
    paytableView_->RefreshWings();

    GameServices* services = platform_.gameServices;
    // A win while signed out stops here, with its total already stored for ReportPastWins.
    if (win <= 0 || !services || !services->IsAuthenticated()) return;
    if (win_type >= 1 && win_type <= int(achievementID.size()))
        services->ReportProgress(achievementID[win_type - 1], 100.0, [](bool) {});
    services->ReportScore(total, GPGSIds::leaderboard_total_wins, [](bool) {});
}

void Game::SpinReels() {
    engine::Random& random = engine::Random::Shared();
    if (isSound && reelSource && !reelSound.empty()) {
        reelSource->clip = reelSound[random.Range(0, 3) % reelSound.size()];
        reelSource->Play();
    }
    if (_reels.size() < size_t(REEL_COUNT)) return;  // no machine on screen (tests, simulation)
    for (int i = 0; i < REEL_COUNT; ++i) {
        _reels[i]->SpinReel(i * 0.2f);
        reel_status[i] = 1;
    }
    // Just the first reel gets its stop here; the others turn until OnReelBroke passes the order
    // on.
    _reels[0]->StopReel(random.Range(10, 19) * Reel::ITEM_TIME, reel_index[0]);
}

void Game::OnReelBroke(int gap, int index) {
    if (index > 1) return;
    engine::Random& random = engine::Random::Shared();
    int a = random.Range(2, 4);
    // The long wait before the last reel needs a drawn 2 as well as two promising symbols. The
    // outcome is settled by now; this changes the delay alone.
    if (index == 1 && a == 2) {
        int first = reel_item[0], second = reel_item[1];
        bool suspense =
            (first == TRIPLE_BAR && (second == TRIPLE_DIAMOND || second == TRIPLE_BAR)) ||
            (first == SEVEN && (second == TRIPLE_DIAMOND || second == SEVEN)) ||
            (first == TRIPLE_DIAMOND &&
             (second == TRIPLE_DIAMOND || second == SEVEN || second == TRIPLE_BAR));
        // With gap 4 and a drawn 24 the last reel gets 4 + 26 = 30 item times instead of 6.
        if (suspense) a = random.Range(20, 29) + 2;
    }
    _reels[index + 1]->StopReel((gap + a) * Reel::ITEM_TIME, reel_index[index + 1]);
}

void Game::OnReelStopped(int index) {
    PlaySound(stopSound, 0);
    reel_status[index] = 0;
    if (std::find(reel_status.begin(), reel_status.end(), 1) != reel_status.end()) return;
    if (isSound && reelSource) reelSource->Stop();
    StopSpin();
}

void Game::StopSpin() {
    if (win > 0) PlaySound(winSound, 0);
    UpdateResult();
    // A loss frees the buttons at once. After a win isSpinning stays true while the credit counts
    // up, so a press then shortens the counting.
    if (win <= 0) {
        isSpinning = false;
        return;
    }
    for (int i = 0; i < REEL_COUNT && i < int(_reels.size()); ++i)
        if (reel_win[i] > 0) _reels[i]->RunEffect();
    // Whole-number division: at bet 3 a win of 30 gives 10 and qualifies, while 29 gives 9 and
    // does not.
    if (win / bet >= 10) {
        for (Effect* cover : _reelCoverEffect)
            cover->RunEffect("Images/reel_cover_on");
        // The controller's rumble is the win sound felt in the hands: off with the sound.
        if (engine::Rumble* rumble = engine::Rumble::Current(); rumble && isSound)
            rumble->Play(win_type == int32_t(machine::WinType::TripleDiamonds)
                             ? engine::Rumble::Pattern::Jackpot
                             : engine::Rumble::Pattern::Win);
    }
    if (win_type <= 5) StartRoutine(RunEffect(win_type));
    StartCelebration();
}

void Game::StartCelebration() {
    WinTier tier = TierOf(win, bet, win_type);
    ViewNode* view = _canvas ? _canvas->FindChild("GameView") : nullptr;
    if (tier < WinTier::Nice || !view) return;
    if (ViewNode* old = celebration.Get()) old->Destroy();
    // Over the machine, under every popup and the big-win text.
    ViewNode* node = view->AddChild(ViewNode::Make("Celebration"));
    node->size = WIN_SIZE;
    celebration = node;
    Vec2 centre{0, 0}, size{580, 374};
    if (ViewNode* sign = marquee.Get()) {
        engine::dialog::Rect r = engine::dialog::RectIn(*sign, *view);
        // y grows upwards, so top is the larger value; left -290 and right 290 give centre 0 and
        // width 580.
        centre = {(r.left + r.right) / 2, (r.bottom + r.top) / 2};
        size = {r.right - r.left, r.top - r.bottom};
    }
    node->AddComponent<Celebration>()->Run(tier, centre, size, WIN_SIZE, isReducedMotion);
    if (tier == WinTier::Jackpot) PlaySound(engine::Resources::LoadClip("Sounds/jackpot"), 0);
}

// Does not stop the RunEffect routine: that wakes after its wait, finds its handle empty and goes
// on to clear isRunEffect.
void Game::SkipCelebration() {
    if (ViewNode* n = celebration.Get()) n->Destroy();
    if (ViewNode* n = celebrationText.Get()) n->Destroy();
    celebration = {};
    celebrationText = {};
}

engine::TimedRoutine Game::RunEffect(int type) {
    isRunEffect = true;
    const char* file = type == 1   ? "Images/txt_super"
                       : type == 2 ? "Images/txt_triple"
                                   : "Images/txt_awesome";
    // A handle, not a pointer: a tap or the next spin can destroy the text during the waits, so
    // Get() is asked again afterwards.
    NodeRef text;
    if (_canvas) {
        auto node = ViewNode::Make();
        auto* image = node->AddComponent<engine::ImageView>();
        image->sprite = engine::Resources::LoadSprite(engine::Resources::InLanguage(file));
        image->SetNativeSize();
        text = _canvas->AddChild(std::move(node));
        text->AddComponent<engine::ButtonView>()->AddListener([this] { SkipCelebration(); });
        celebrationText = text;
        if (!isReducedMotion) {
            text->localScale = {0, 0, 0};
            text->AddComponent<Animating>()->Popup(0, 1, 1.2f);
        }
    }
    co_await engine::WaitSeconds{1.5};
    if (isReducedMotion) {
        // Reduced motion: the text simply shows for a shorter while, without growing or shrinking.
        if (ViewNode* n = text.Get()) n->Destroy();
        isRunEffect = false;
        co_return;
    }
    if (ViewNode* n = text.Get()) n->AddComponent<Animating>()->ScaleTo(0.5f, 0, 0);
    co_await engine::WaitSeconds{2.1};
    if (ViewNode* n = text.Get()) n->Destroy();
    isRunEffect = false;
}

void Game::OnNumberAnimationEnded() {
    // After a loss StopSpin has already cleared isSpinning; a callback arriving later must not ask
    // for a review.
    if (!isSpinning) return;
    isSpinning = false;
    for (Reel* r : _reels)
        r->StopEffect();
    ShowReviewAlert(dialogs_->WantsReviewAfterSpin(play_count));
}

void Game::OnMaxBet() {
    if (isSpinning) return;
    if (_credit <= 0) return OutOfCredits();
    PlaySound(buttonSound, 0);
    // The top bet is 3, or the whole credit if that is less: credit 2 bets 2. The minimum is taken
    // in 64 bits, before narrowing.
    bet = int32_t(std::min<int64_t>(3, _credit));
    if (betNumber) betNumber->text = FormatN0(bet);
    StartSpin();
}

// The bet steps 1, 2, 3 and back to 1; with credit 2 the step from 2 to 3 ends at 1.
void Game::OnBetOne() {
    if (isSpinning) return;
    PlaySound(buttonSound, 0);
    // Bets the credit cannot cover are skipped: back to one.
    bet = bet % 3 + 1;
    if (bet > _credit) bet = 1;
    if (betNumber) betNumber->text = FormatN0(bet);
}

void Game::OutOfCredits() {
    // Nothing is charged or counted here: the tap only shows the way on.
    if (_credit >= 1) {
        PlaySound(buttonSound, 0);
        bet = int32_t(std::min<int64_t>(bet, _credit));
        if (betNumber) betNumber->text = FormatN0(bet);
        return;
    }
    ShowAlert(
        engine::Tr("Out of Credits"), engine::Tr("Collect free credits\nto keep playing!"),
        engine::Tr("FREE"), [this] { ShowFreeCredits(); }, "Images/icon_cherry");
}

void Game::OnSpinButton() {
    // Asked first, because the last credits may be in play with _credit at 0; the press would
    // otherwise open the out-of-credits alert over turning reels.
    if (HurrySpin()) return;
    if (!machine::CanSpin(_credit, bet)) return OutOfCredits();
    StartSpin();
}

void Game::OnMaxBetButton() {
    if (!HurrySpin()) OnMaxBet();
}

// True means a running spin took the press and the caller must start nothing. While a reel turns
// the press slams the reels; after that it ends the celebration and the counting.
bool Game::HurrySpin() {
    if (!isSpinning) return false;
    if (std::find(reel_status.begin(), reel_status.end(), 1) != reel_status.end()) {
        // The stop commands still draw their delays, in the same order: later spins draw alike.
        for (Reel* r : _reels)
            r->Slam();
        return true;
    }
    SkipCelebration();
    if (creditNumber) creditNumber->FinishCounting();
    return true;
}

void Game::PlaySound(const engine::ClipPtr& clip, float delay) {
    if (!isSound || !audioSource) return;
    if (delay > 0) {
        audioSource->clip = clip;
        audioSource->PlayDelayed(delay);
    } else {
        audioSource->PlayOneShot(clip, 1);
    }
}

}  // namespace velmora
