// The speaker switch, and the paytable popup with its last-spins page.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

#include "Assets/Scripts/Par.h"
#include "GameFixture.h"
#include "platform/engine/ButtonView.h"
#include "platform/engine/Dialog.h"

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

namespace {

struct Wings : PaytableView {
    void StartOn(int w, int h) {
        engine::Screen& s = engine::Screen::Current();
        s.width = w, s.height = h, s.safeX = s.safeY = 0, s.safeW = float(w), s.safeH = float(h);
        StartGame();
    }
    static std::vector<std::string> TextsOf(ViewNode* n) {
        std::vector<std::string> out;
        if (n) Texts(n, out);
        return out;
    }
    // The popup's page without its page-turning button's label.
    std::vector<std::string> PopupPage(bool history) {
        game->ShowPaytable(history);
        Step();
        std::vector<std::string> texts = PopupTexts();
        texts.erase(std::find(texts.begin(), texts.end(), history ? "PAYTABLE" : "LAST SPINS"));
        return texts;
    }
    // Which paytable rows are lit, by index.
    std::vector<int> LitRows() {
        std::vector<int> lit;
        ViewNode* glass = game->paytableView().PaytableWing();
        for (size_t i = 0, row = 0; glass && i < glass->ChildCount(); ++i)
            if (glass->Child(i)->Name() == "Row Light") {
                if (glass->Child(i)->ActiveSelf()) lit.push_back(int(row));
                ++row;
            }
        return lit;
    }
    int RowOf(const velmora::SpinRecord& r) {
        velmora::machine::Line line{};
        for (int i = 0; i < velmora::machine::REEL_COUNT; ++i)
            line[i] = game->Strips()[i][r.stops[i]];
        return velmora::machine::FindRowIndex(line);
    }
};

}  // namespace

// Landscape: the left wing is the popup's pays page and the right wing its last-spins page, word
// for word, one light per row of the table; the row of the newest spin's win is lit.
TEST_F(Wings, LandscapeWingsShowThePopupsPagesAndLightTheRowTheLastSpinPaid) {
    prefs.Write("LastSpins",
                "2026-12-23T04:00:02.0000000Z|3|6,0,0|18;2026-12-23T04:00:01.0000000Z|1|3,3,3|0");
    StartOn(1920, 1080);
    ViewNode* pays = game->paytableView().PaytableWing();
    ViewNode* spins = game->paytableView().SpinsWing();
    ASSERT_NE(pays, nullptr);
    ASSERT_NE(spins, nullptr);
    EXPECT_LT(engine::FrameLoop::WorldCentre(*pays).x, -320);
    EXPECT_GT(engine::FrameLoop::WorldCentre(*spins).x, 320);
    EXPECT_EQ(TextsOf(pays), PopupPage(false));
    EXPECT_EQ(TextsOf(spins), PopupPage(true));
    size_t lights = 0;
    for (size_t i = 0; i < pays->ChildCount(); ++i)
        lights += pays->Child(i)->Name() == "Row Light";
    EXPECT_EQ(lights, std::size(velmora::machine::PAYTABLE));
    int row = RowOf(game->LastSpins().front());
    ASSERT_GE(row, 0) << "the stored win is one the table pays";
    EXPECT_EQ(LitRows(), std::vector<int>{row});
}

// Each spin's end shows it at the top of the right wing, and lights the row it paid or none.
TEST_F(Wings, EverySpinIsListedAtOnceAndLightsOnlyTheRowItPaid) {
    StartOn(1920, 1080);
    for (int spin = 0; spin < 12; ++spin) {
        SCOPED_TRACE(spin);
        game->StartSpin();
        ASSERT_GE(StepUntil([&] { return !game->IsSpinning(); }), 0);
        const velmora::SpinRecord& last = game->LastSpins().front();
        std::vector<std::string> texts = TextsOf(game->paytableView().SpinsWing());
        ASSERT_GT(texts.size(), 6u);
        EXPECT_EQ(texts[6], velmora::FormatN0(last.bet)) << "the newest spin first";
        EXPECT_EQ(LitRows(), last.win > 0 ? std::vector<int>{RowOf(last)} : std::vector<int>{});
        EXPECT_EQ(TextsOf(game->paytableView().SpinsWing()), PopupPage(true));
        game->paytableView().View()->Destroy();
        Step();
    }
}

// The banner's height comes after the wings are built: whatever it is, they keep between it and
// the corner buttons, readable, or step aside when there is no room to read them, and come back.
TEST_F(Wings, WingsKeepClearOfTheBannerWhateverHeightItLoadsAt) {
    StartOn(1920, 1080);
    ViewNode* canvas = loop.FindRoot("_canvas");
    struct Case {
        float pixels;
        bool shown;
    } cases[] = {{600, false}, {160, true}, {236, true}, {320, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixels);
        game->OnBannerHeight(c.pixels);
        Step();
        float bottom = game->SafePosition().y - game->SafeSize().y / 2 + game->BannerHeight();
        float top = game->SafePosition().y + game->SafeSize().y / 2 - 100;
        for (ViewNode* wing :
             {game->paytableView().PaytableWing(), game->paytableView().SpinsWing()}) {
            ASSERT_NE(wing, nullptr);
            EXPECT_EQ(wing->ActiveInHierarchy(), c.shown);
            if (!c.shown) continue;
            engine::dialog::Rect r = engine::dialog::RectIn(*wing, *canvas);
            EXPECT_GE(r.bottom, bottom) << wing->Name() << " reaches under the banner";
            EXPECT_LE(r.top, top) << wing->Name() << " reaches the corner buttons";
            EXPECT_GE(wing->localScale.x, 0.45f) << "too small to read";
        }
    }
}

// Phone and tablet shapes leave no room beside the machine: no wings.
TEST_F(Wings, NarrowerScreensHaveNoWings) {
    for (auto [w, h] : {std::pair{1080, 2400}, std::pair{1536, 2048}, std::pair{1080, 1920}}) {
        SCOPED_TRACE(w);
        StartOn(w, h);
        EXPECT_EQ(game->paytableView().PaytableWing(), nullptr);
        EXPECT_EQ(game->paytableView().SpinsWing(), nullptr);
        loop.FindRoot("_canvas")->Destroy();
        loop.FindRoot("Game")->Destroy();
        Step();
    }
}

namespace {

// One row of the paytable as it is drawn: what each reel must show, whether the order counts,
// and the pays at bets 1..3.
struct ShownRow {
    std::vector<std::string> cells;  // "item_N", "BLANK", "ANY BARS", "ANY OTHER"
    bool anyOrder = false;
    std::array<int64_t, 3> pays{};
};

bool CellTakes(const std::string& cell, int32_t s) {
    namespace sym = velmora::machine::symbol;
    if (cell == "ANY BARS") return sym::IsBar(s);
    if (cell == "ANY OTHER") return s != sym::TRIPLE_DIAMOND && s != sym::CHERRY;
    if (cell == "BLANK") return s == sym::BLANK;
    return cell == "item_" + std::to_string(s);
}

bool Covers(const ShownRow& row, velmora::machine::Line line) {
    auto exact = [&](const velmora::machine::Line& l) {
        for (int i = 0; i < 3; ++i)
            if (!CellTakes(row.cells[i], l[i])) return false;
        return true;
    };
    if (!row.anyOrder) return exact(line);
    std::sort(line.begin(), line.end());
    do {
        if (exact(line)) return true;
    } while (std::next_permutation(line.begin(), line.end()));
    return false;
}

std::vector<ShownRow> ReadRows(ViewNode* panel) {
    std::map<float, ShownRow, std::greater<>> rows;  // by height, top row first
    std::map<float, std::vector<std::pair<float, std::string>>> cells;
    for (size_t i = 0; i < panel->ChildCount(); ++i) {
        ViewNode* n = panel->Child(i);
        const std::string& name = n->Name();
        float y = n->localPosition.y, x = n->localPosition.x;
        auto* text = n->GetComponent<engine::TextView>();
        if (name == "Cell") {
            auto* image = n->GetComponent<engine::ImageView>();
            std::string what = text ? text->text : image->sprite->path.substr(7);  // "Images/"
            cells[y].push_back({x, what});
        } else if (name == "Rest") {
            // It stands for every cell left on the row.
            cells[y].push_back({x, text->text});
            rows[y];
        } else if (name == "Where") {
            rows[y].anyOrder = true;
        } else if (name.rfind("Pays", 0) == 0) {
            std::string digits;
            for (char ch : text->text)
                if (std::isdigit((unsigned char)ch)) digits += ch;
            rows[y].pays[name.back() - '1'] = std::stoll(digits);
        }
    }
    std::vector<ShownRow> out;
    for (auto& [y, row] : rows) {
        auto& c = cells[y];
        std::sort(c.begin(), c.end());
        for (auto& [x, what] : c)
            row.cells.push_back(what);
        while (!row.cells.empty() && row.cells.size() < 3)
            row.cells.push_back(row.cells.back());  // "ANY ..." spans the rest
        out.push_back(row);
    }
    return out;
}

}  // namespace

// Every payline the machine can stop on, against the rows as drawn: the first row (from the
// top) whose picture covers it shows exactly what it pays at every bet, a later covering row
// never more, and a payline no row covers pays nothing. Cherries and diamonds count on any reel,
// so their rows must say so.
TEST_F(PaytableView, EveryShownRowPaysWhatItsPictureSaysOnEveryArrangementItCovers) {
    StartGame();
    game->ShowPaytable(false);
    ViewNode* panel = game->paytableView().View()->FindChild("Popup");
    ASSERT_NE(panel, nullptr);
    std::vector<ShownRow> rows = ReadRows(panel);
    ASSERT_EQ(rows.size(), std::size(velmora::machine::PAYTABLE));
    std::vector<int> covered(rows.size(), 0);
    for (int k = 0; k < 7 * 7 * 7; ++k) {
        velmora::machine::Line line = {k / 49, k / 7 % 7, k % 7};
        SCOPED_TRACE(std::to_string(line[0]) + "-" + std::to_string(line[1]) + "-" +
                     std::to_string(line[2]));
        int first = -1;
        for (int r = 0; r < int(rows.size()); ++r) {
            if (!Covers(rows[r], line)) continue;
            ++covered[r];
            for (int bet = 1; bet <= 3; ++bet) {
                int64_t win = velmora::machine::Evaluate(line, bet).win;
                if (first < 0) {
                    EXPECT_EQ(win, rows[r].pays[bet - 1]) << "row " << r << " bet " << bet;
                } else {
                    EXPECT_GE(win, rows[r].pays[bet - 1]) << "row " << r << " bet " << bet;
                }
            }
            if (first < 0) first = r;
        }
        if (first < 0) {
            EXPECT_EQ(velmora::machine::Evaluate(line, 3).win, 0) << "pays, but no row shows it";
        }
    }
    for (int r = 0; r < int(rows.size()); ++r)
        EXPECT_GT(covered[r], 0) << "row " << r << " covers nothing";
    // The cherry rows say where the cherries count.
    int cherryRowsSayingWhere = 0;
    for (const ShownRow& row : rows)
        cherryRowsSayingWhere +=
            row.anyOrder && std::count(row.cells.begin(), row.cells.end(), "item_6") > 0;
    EXPECT_GE(cherryRowsSayingWhere, 4);
}
