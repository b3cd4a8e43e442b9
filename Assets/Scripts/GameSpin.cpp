// The spin: its outcome and payout, and the timed chain between the game and its reels.
#include <algorithm>

#include "Animating.h"
#include "Effect.h"
#include "GPGSIds.h"
#include "Game.h"
#include "Number.h"
#include "Reel.h"
#include "platform/engine/Random.h"
#include "platform/gameservices/GameServices.h"
#include "platform/store/PreferenceStore.h"

namespace velmora {

namespace {
constexpr int kDiamond = 1, kSeven = 2, kTripleBar = 3, kSingleBar = 5, kCherry = 6;
bool IsBar(int code) {
    return code >= kTripleBar && code <= kSingleBar;
}
}  // namespace

void Game::StartSpin() {
    if (!CanStartSpin()) return;
    PlaySound(buttonSound, 0);
    isSpinning = true;
    _credit -= bet;
    play_count = engine::SaturatingAdd(play_count, 1);
    win = 0;
    if (creditNumber) creditNumber->SetNumber(_credit);
    if (winNumber) winNumber->text = FormatN0(win);
    DrawOutcome();
    SpinReels();
}

int Game::DrawOutcome() {
    engine::Random& random = engine::Random::Shared();
    int chance = 35;
    if (lucky_timer > 0) {
        lucky_timer -= 1;
        chance = 65;
    } else {
        bool streak = _credit < 10 * int64_t(bet);
        if (!streak) {
            int r = random.Range(0, 999);
            streak = (_credit < 1000 && r < 5) || (_credit >= 1000 && _credit < 5000 && r < 4) ||
                     (_credit >= 5000 && r < 3);
        }
        if (streak) {
            lucky_timer = random.Range(7, 11) - 1;
            chance = 65;
        }
    }
    for (int i = 0; i < REEL_COUNT; ++i) {
        // Outside the chance the triple diamond (position 0) and its blank neighbours are left out.
        reel_index[i] = random.Range(0, 99) < chance ? random.Range(0, 29) : random.Range(2, 28);
    }
    for (int i = 0; i < REEL_COUNT; ++i)
        reel_item[i] = reel[i][reel_index[i]];
    GetWin(reel_item, bet);
    return chance;
}

void Game::GetWin(const std::array<int32_t, REEL_COUNT>& items, int32_t bet) {
    win_type = 0;
    reel_win = {1, 1, 1};
    int diamonds = int(std::count(items.begin(), items.end(), kDiamond));
    int pay = 0;
    if (diamonds == 3) {
        pay = bet == 1 ? 1000 : bet == 2 ? 2500 : 5000;
        win_type = 1;
    } else if (diamonds == 2) {
        int p = 0;
        while (items[p] == kDiamond)
            ++p;
        pay = GetWin(items[p], p) * bet;
    } else if (diamonds == 1) {
        std::array<int32_t, 2> p{};
        for (int i = 0, k = 0; i < REEL_COUNT; ++i)
            if (items[i] != kDiamond) p[k++] = i;
        pay = GetWin(items[p[0]], items[p[1]], p) * bet;
    } else {
        int a = items[0], b = items[1], c = items[2];
        int cherries = int(std::count(items.begin(), items.end(), kCherry));
        if (a == b && b == c && a != 0) {
            static constexpr int kThree[] = {0, 0, 80, 40, 25, 10, 10};
            pay = kThree[a];
            win_type = a;
        } else if (IsBar(a) && IsBar(b) && IsBar(c)) {
            pay = 5;
            win_type = 7;
        } else if (cherries == 2) {
            pay = 5;
            win_type = 6;
        } else if (cherries == 1) {
            pay = 2;
            win_type = 6;
        }
        pay *= bet;
        if (win_type == 6)
            for (int i = 0; i < REEL_COUNT; ++i)
                reel_win[i] = items[i] == kCherry ? 1 : 0;
    }
    if (pay == 0) {
        reel_win = {0, 0, 0};
        win_type = 0;
    }
    win = pay;
}

int32_t Game::GetWin(int32_t a, int32_t /*p*/) {
    static constexpr int kPays[] = {0, 0, 720, 360, 225, 90, 90};
    if (a < kSeven || a > kCherry) return 0;
    win_type = a;
    return kPays[a];
}

int32_t Game::GetWin(int32_t a, int32_t b, std::array<int32_t, 2> p) {
    if (a == b && a >= kSeven) {
        static constexpr int kPays[] = {0, 0, 240, 120, 75, 30, 30};
        win_type = a;
        return kPays[a];
    }
    if (IsBar(a) && IsBar(b)) {
        win_type = 7;
        return 15;
    }
    if ((a == kCherry) != (b == kCherry)) {
        win_type = 6;
        reel_win[a == kCherry ? p[1] : p[0]] = 0;
        return 6;
    }
    return 0;
}

void Game::UpdateResult() {
    _credit = engine::SaturatingAdd(_credit, int64_t(win));
    if (creditNumber)
        creditNumber->SetNumberWithAnimation(_credit, [this] { OnNumberAnimationEnded(); });
    if (winNumber) winNumber->text = FormatN0(win);

    PreferenceStore& prefs = *platform_.prefs;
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
    }

    GameServices* services = platform_.gameServices;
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
    _reels[0]->StopReel(random.Range(10, 19) * ITEM_TIME, reel_index[0]);
}

void Game::OnReelBroke(int gap, int index) {
    if (index > 1) return;
    engine::Random& random = engine::Random::Shared();
    int a = random.Range(2, 4);
    if (index == 1 && a == 2) {
        int first = reel_item[0], second = reel_item[1];
        bool suspense =
            (first == kTripleBar && (second == kDiamond || second == kTripleBar)) ||
            (first == kSeven && (second == kDiamond || second == kSeven)) ||
            (first == kDiamond && (second == kDiamond || second == kSeven || second == kTripleBar));
        if (suspense) a = random.Range(20, 29) + 2;
    }
    _reels[index + 1]->StopReel((gap + a) * ITEM_TIME, reel_index[index + 1]);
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
    if (win <= 0) {
        isSpinning = false;
        return;
    }
    for (int i = 0; i < REEL_COUNT && i < int(_reels.size()); ++i)
        if (reel_win[i] > 0) _reels[i]->RunEffect();
    if (win / bet >= 10)
        for (Effect* cover : _reelCoverEffect)
            cover->RunEffect("Images/reel_cover_on");
    if (win_type <= 5) StartRoutine(RunEffect(win_type));
}

engine::TimedRoutine Game::RunEffect(int type) {
    isRunEffect = true;
    const char* file = type == 1   ? "Images/txt_super"
                       : type == 2 ? "Images/txt_triple"
                                   : "Images/txt_awesome";
    NodeRef text;
    if (_canvas) {
        auto node = ViewNode::Make();
        auto* image = node->AddComponent<engine::ImageView>();
        image->sprite = engine::Resources::LoadSprite(file);
        image->SetNativeSize();
        text = _canvas->AddChild(std::move(node));
        text->localScale = {0, 0, 0};
        text->AddComponent<Animating>()->Popup(0, 1, 1.2f);
    }
    co_await engine::WaitSeconds{1.5};
    if (ViewNode* n = text.Get()) n->AddComponent<Animating>()->ScaleTo(0.5f, 0, 0);
    co_await engine::WaitSeconds{2.1};
    if (ViewNode* n = text.Get()) n->Destroy();
    isRunEffect = false;
}

void Game::OnNumberAnimationEnded() {
    if (!isSpinning) return;
    isSpinning = false;
    for (Reel* r : _reels)
        r->StopEffect();
    ShowReviewAlert(!isReview && (play_count + 1) % 100 == 30);
}

void Game::OnMaxBet() {
    if (isSpinning || _credit <= 0) return;
    PlaySound(buttonSound, 0);
    bet = int32_t(std::min<int64_t>(3, _credit));
    if (betNumber) betNumber->text = FormatN0(bet);
    StartSpin();
}

void Game::OnBetOne() {
    if (isSpinning) return;
    PlaySound(buttonSound, 0);
    bet = bet % 3 + 1;
    if (betNumber) betNumber->text = FormatN0(bet);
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
