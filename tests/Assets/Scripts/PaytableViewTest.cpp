// The speaker switch, and the paytable popup with its last-spins page.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

#include "Assets/Scripts/Par.h"
#include "GameFixture.h"
#include "platform/engine/ButtonView.h"

using namespace testing_game;
using engine::ViewNode;

namespace {

struct PaytableView : GameFixture {
    using GameFixture::game;
    using GameFixture::prefs;
    using GameFixture::StartGame;
    using GameFixture::Step;

  public:
    // Every text under n, in tree order.
    static void Texts(ViewNode* n, std::vector<std::string>& out) {
        if (auto* t = n->GetComponent<engine::TextView>()) out.push_back(t->text);
        for (size_t i = 0; i < n->ChildCount(); ++i)
            Texts(n->Child(i), out);
    }
    std::vector<std::string> PopupTexts() {
        std::vector<std::string> out;
        if (ViewNode* v = game->paytableView().View()) Texts(v, out);
        return out;
    }
    void Click(ViewNode* n) { n->GetComponent<engine::ButtonView>()->Click(); }
    static std::string Percent(double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f%%", v * 100);
        return buf;
    }
};

}  // namespace

TEST_F(PaytableView, SpeakerSwitchStoresIsSoundAndStartsMutedWhenStoredFalse) {
    prefs.Write("isSound", "False");
    StartGame();
    ViewNode* speaker = game->SoundButton();
    ASSERT_NE(speaker, nullptr);
    auto sprite = [&] { return speaker->GetComponent<engine::ImageView>()->sprite->path; };
    EXPECT_FALSE(game->IsSound());
    EXPECT_EQ(sprite(), "Images/bt_sound_off");
    game->StartSpin();
    EXPECT_TRUE(audio.played.empty()) << "a muted game starts no clip, not even the reel loop";
    StepUntil([&] { return !game->IsSpinning(); });

    struct Press {
        bool sound;
        const char* stored;
        const char* sprite;
    } presses[] = {{true, "True", "Images/bt_sound"}, {false, "False", "Images/bt_sound_off"}};
    for (auto& p : presses) {
        Step();
        audio.played.clear();
        Click(speaker);
        EXPECT_EQ(game->IsSound(), p.sound);
        EXPECT_EQ(prefs.Read("isSound"), p.stored);
        EXPECT_EQ(sprite(), p.sprite);
        EXPECT_EQ(std::count(audio.played.begin(), audio.played.end(), "shot:Sounds/button"),
                  p.sound ? 1 : 0)
            << "only the switch to on clicks";
    }
}

TEST_F(PaytableView, MarqueeOpensThePaysOfTheMachinesOwnTableWithItsReturn) {
    StartGame();
    ASSERT_TRUE(PopupTexts().empty());
    ViewNode* marquee = game->Marquee();
    ASSERT_NE(marquee, nullptr);
    engine::Vec2 at = engine::FrameLoop::WorldCentre(*marquee);
    ASSERT_EQ(loop.HitTest(at), marquee) << "something lies on the marquee";
    loop.Tap(at);
    Step();
    std::vector<std::string> texts = PopupTexts();
    ASSERT_FALSE(texts.empty());

    // Each row's pays at bets 1, 2 and 3, in the table's order, exactly as the table gives them.
    std::vector<std::string> pays;
    for (const velmora::machine::PayRow& row : velmora::machine::PAYTABLE)
        for (int bet = 1; bet <= 3; ++bet)
            pays.push_back(velmora::FormatN0(row.match == velmora::machine::Match::AllDiamonds
                                                 ? velmora::machine::JACKPOT[bet - 1]
                                                 : int64_t(row.pays) * bet));
    auto first = std::find(texts.begin(), texts.end(), "1,000");
    ASSERT_NE(first, texts.end());
    std::vector<std::string> shown;
    for (auto it = first; it != texts.end() && shown.size() < pays.size(); ++it)
        if (!it->empty() && std::isdigit((unsigned char)(*it)[0])) shown.push_back(*it);
    EXPECT_EQ(shown, pays);

    for (int bet = 1; bet <= 3; ++bet) {
        velmora::machine::ParRow par = velmora::machine::ComputePar(velmora::machine::CHANCE, bet);
        EXPECT_NE(std::find(texts.begin(), texts.end(), Percent(par.rtp)), texts.end()) << bet;
        if (bet == 1) {
            EXPECT_NE(std::find(texts.begin(), texts.end(), "HIT RATE " + Percent(par.hit)),
                      texts.end());
        }
    }
}

// The page after a start with `stored` under "LastSpins": the wins listed, newest first.
void ExpectLastSpinsPage(PaytableView& t, const char* stored, std::vector<int64_t> wins) {
    t.prefs.Write("LastSpins", stored);
    t.prefs.Write("Credit", "777");
    t.StartGame();
    EXPECT_EQ(t.game->Credit(), 777) << "damage in the recall loses nothing else";
    ASSERT_EQ(t.game->LastSpins().size(), wins.size());
    for (size_t k = 0; k < wins.size(); ++k)
        EXPECT_EQ(t.game->LastSpins()[k].win, wins[k]);
    t.game->ShowPaytable(true);
    t.Step();
    std::vector<std::string> texts = t.PopupTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "No spins yet"), wins.empty() ? 1 : 0);
    if (!wins.empty()) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), "23 Dec 2026, 04:00:02"), texts.end());
    }
}

TEST_F(PaytableView, LastSpinsPageListsTheStoredSpinsNewestFirst) {
    ExpectLastSpinsPage(
        *this, "2026-12-23T04:00:02.0000000Z|3|6,0,0|18;2026-12-23T04:00:01.0000000Z|1|3,3,3|0",
        {18, 0});
}

TEST_F(PaytableView, DamagedLastSpinsStartEmpty) {
    ExpectLastSpinsPage(*this, "2026-12-23T04:00:02.0000000Z|3|6,0,0|18;garbage", {});
}

// On a wide screen the banner takes more of the height than the panel leaves free: the popup then
// shrinks, so "LAST SPINS" and the close button are never under the banner.
TEST_F(PaytableView, PopupLiesBetweenTheBannerAndTheTopOfTheSafeArea) {
    StartGame();
    for (float banner : {100.0f, 168.0f, 300.0f}) {
        SCOPED_TRACE(banner);
        velmora::SetScreen(*game, {.BANNER_HEIGHT = banner});
        game->ShowPaytable(false);
        Step();
        ViewNode* panel = game->paytableView().View()->FindChild("Popup");
        ASSERT_NE(panel, nullptr);
        float y = engine::FrameLoop::WorldCentre(*panel).y;
        float half = panel->size.y * panel->localScale.y / 2;
        float bottom = game->SafePosition().y - game->SafeSize().y / 2;
        EXPECT_GE(y - half, bottom + banner);
        EXPECT_LE(y + half, game->SafePosition().y + game->SafeSize().y / 2);
        EXPECT_GT(panel->localScale.y, 0.6f);
    }
}
