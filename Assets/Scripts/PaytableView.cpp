/*
 * Draws a pays page and a last-spins page, either in a popup over the canvas or on two panels
 * beside the machine. Both places share the page builders, which lay everything out around the
 * centre of a 600 by 980 panel; the panel is then scaled to its room. ShowPaytable builds a new
 * popup on each call. BuildWings has to come first for the side panels: it stores the machine's
 * centre and width, the panel references and the row lights that FitWings and RefreshWings work
 * on.
 */
#include "PaytableView.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iterator>

#include "Par.h"
#include "PopupHost.h"
#include "platform/engine/Dialog.h"
#include "platform/engine/LocaleText.h"
#include "platform/engine/Messages.h"
#include "platform/engine/Outline.h"
#include "platform/store/PreferenceStore.h"

namespace velmora {

using engine::ImageType;
using engine::TextAnchor;
using machine::Match;
using machine::PayRow;

using namespace colors;

namespace {
constexpr Vec2 kPanel{600, 980};
constexpr float kColumnX[] = {30, 130, 230};    // pays at bet 1, 2, 3
constexpr float kCellX[] = {-240, -175, -110};  // the three payline symbols

ViewNode* Text(ViewNode* parent, const std::string& text, int size, Color color, Vec2 at, Vec2 box,
               TextAnchor align = TextAnchor::MiddleCenter) {
    return Place(
        parent,
        PopupHost::CreateLabel("", PopupHost::COMMON_FONT, text, size, color, box, align, 1), at);
}

ViewNode* Symbol(ViewNode* parent, int32_t code, Vec2 at) {
    // A blank is drawn as a word, in a box about as large as the picture that other codes load by
    // their number.
    if (code == machine::symbol::BLANK)
        return Text(parent, engine::Tr("BLANK"), 14, kWhite, at, {60, 30});
    return Place(parent,
                 PopupHost::CreateImage("", "Images/item_" + std::to_string(code), {60, 32}, kWhite,
                                        ImageType::Simple),
                 at);
}

// A representative payline of the row's picture: its diamonds, its cherries, then what they
// complete (a bar or a blank standing for "any").
machine::Line PictureLine(const PayRow& row) {
    machine::Line line{};
    int cell = 0;
    for (; cell < row.diamonds; ++cell)
        line[cell] = machine::symbol::TRIPLE_DIAMOND;
    // The cherry count is read only on Cherries rows; other rows go straight on to the filling
    // below.
    for (int k = 0; row.match == Match::Cherries && k < row.cherries; ++k, ++cell)
        line[cell] = machine::symbol::CHERRY;
    int32_t rest = row.match == Match::ThreeOfAKind ? row.symbol
                   : row.match == Match::MixedBars  ? machine::symbol::SINGLE_BAR
                                                    : machine::symbol::BLANK;
    // Here k counts only the filled cells. A MixedBars row with one diamond becomes diamond,
    // single bar, double bar: the bars must differ, or the line would show three of a kind.
    for (int k = 0; cell < machine::REEL_COUNT; ++cell, ++k)
        line[cell] = row.match == Match::MixedBars && k == 1 ? machine::symbol::DOUBLE_BAR : rest;
    return line;
}

// Where the row's diamonds and cherries may stand, as the evaluator counts them: on any reels
// when every order of the picture pays the same row (always so today), otherwise nothing is
// said and the picture is exact.
const char* Where(const PayRow& row) {
    const int placed = row.diamonds + (row.match == Match::Cherries ? row.cherries : 0);
    // With nothing placed, or with every reel taken, there is no choice of reels to mention.
    if (placed <= 0 || placed >= machine::REEL_COUNT) return "";
    machine::Line line = PictureLine(row);
    // next_permutation stops after the highest order, so starting from the sorted line is what
    // makes it visit every distinct order. One cherry and two blanks give three.
    std::sort(line.begin(), line.end());
    do {
        // Rows are compared by address, so the caller must pass the element of PAYTABLE itself; a
        // copy would never match.
        if (machine::FindRow(line) != &row) return "";
    } while (std::next_permutation(line.begin(), line.end()));
    return placed == 1 ? engine::Tr("ANY REEL") : engine::Tr("ANY 2 REELS");
}

// What stands on the payline for a row: its triple diamonds first, then what they complete, and
// where on the reels they count.
void RowCells(ViewNode* parent, const PayRow& row, float y) {
    if (const char* where = Where(row); *where)
        Text(parent, where, 12, kIvory, {-48, y}, {70, 30})->SetName("Where");
    int cell = 0;
    for (; cell < row.diamonds; ++cell)
        Symbol(parent, machine::symbol::TRIPLE_DIAMOND, {kCellX[cell], y})->SetName("Cell");
    int cherries = row.match == Match::Cherries ? row.cherries : 0;
    for (int k = 0; k < cherries; ++k, ++cell)
        Symbol(parent, machine::symbol::CHERRY, {kCellX[cell], y})->SetName("Cell");
    // The diamonds and cherries already fill the line, so no text for the rest is needed.
    if (cell >= machine::REEL_COUNT) return;
    if (row.match == Match::ThreeOfAKind) {
        for (; cell < machine::REEL_COUNT; ++cell)
            Symbol(parent, row.symbol, {kCellX[cell], y})->SetName("Cell");
        return;
    }
    const char* rest =
        row.match == Match::MixedBars ? engine::Tr("ANY BARS") : engine::Tr("ANY OTHER");
    // The text spans the cells still free, each reaching 30 units either side of its centre. With
    // one cell placed it runs from -205 to -80: centre -142.5, width 125.
    float x0 = kCellX[cell] - 30, x1 = kCellX[machine::REEL_COUNT - 1] + 30;
    Text(parent, rest, 16, kIvory, {(x0 + x1) / 2, y}, {x1 - x0, 30})->SetName("Rest");
}

std::string Percent(double v) {
    return engine::Percentage(v * 100, 1);
}

std::string UtcSecond(engine::UtcTime t) {
    std::time_t secs =
        std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::seconds>(t));
    std::tm tm{};
    // gmtime_r fills the local tm instead of a shared buffer. Its years count from 1900 and its
    // months from 0, hence the two additions below.
    gmtime_r(&secs, &tm);
    return engine::DateTimeWithSeconds(
        {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec});
}

constexpr Color kRowLight{1, 0.82f, 0.25f, 0.4f};
// A wing page is read at no less than this share of the popup's size.
constexpr float kWingMinScale = 0.45f;

// lights: when given, each row gets a bar behind it, unlit, for the win that row pays.
void AddPage(ViewNode* panel, std::vector<NodeRef>* lights = nullptr) {
    Text(panel, engine::Tr("PAYTABLE"), 44, kYellow, {0, 440}, {560, 60});
    Text(panel, engine::Tr("PAYLINE"), 18, kWhite, {-175, 392}, {200, 30});
    for (int bet = 1; bet <= 3; ++bet)
        Text(panel,
             bet == 1 ? engine::Tr("1 COIN")
                      : engine::Format(engine::Tr("{0} COINS"), {std::to_string(bet)}),
             18, kWhite, {kColumnX[bet - 1], 392}, {100, 30});
    float y = 355;
    // Lights are added in table order, so a bar's index is also its row's index; RefreshWings
    // relies on this. Each bar is placed before the row's cells to lie behind them.
    for (const PayRow& row : machine::PAYTABLE) {
        if (lights) {
            ViewNode* bar = Place(
                panel,
                PopupHost::CreateImage("Row Light", "", {560, 30}, kRowLight, ImageType::Simple),
                {0, y});
            bar->SetActive(false);
            lights->push_back(bar);
        }
        RowCells(panel, row, y);
        for (int bet = 1; bet <= 3; ++bet) {
            // The jackpot has its own amount for each bet, while other rows scale with it: a row
            // that pays 5 shows 5, 10 and 15. The cast comes before the product so that it is
            // computed in 64 bits.
            int64_t pays = row.match == Match::AllDiamonds ? machine::JACKPOT[bet - 1]
                                                           : int64_t(row.pays) * bet;
            Text(panel, engine::GroupedNumber(pays), 22, kYellow, {kColumnX[bet - 1], y}, {100, 30})
                ->SetName("Pays" + std::to_string(bet));
        }
        // The light bars are 30 high, so a step of 31 leaves one unit between them.
        y -= 31;
    }
    y -= 6;
    Text(panel, engine::Tr("RETURN"), 18, kWhite, {-175, y}, {200, 30});
    double hit = 0;
    for (int bet = 1; bet <= 3; ++bet) {
        // Each call evaluates 30 x 30 x 30 = 27,000 stop combinations, so building one page costs
        // 81,000 evaluations. The hit rate shown below is the one from the last pass, bet 3.
        machine::ParRow par = machine::ComputePar(machine::CHANCE, bet);
        hit = par.hit;
        Text(panel, Percent(par.rtp), 20, kIvory, {kColumnX[bet - 1], y}, {100, 30});
    }
    Text(panel, engine::Format(engine::Tr("HIT RATE {0}"), {Percent(hit)}), 20, kIvory, {0, y - 30},
         {560, 30});
    Text(panel,
         engine::Tr("Triple diamonds stand in for every symbol; three of them pay the jackpot. "
                    "Wins pay on the middle line only."),
         17, kWhite, {0, y - 70}, {540, 50});
}

// The page is a snapshot of the history at the time of the call; it has to be built again to show
// a later spin.
void AddHistoryPage(PopupHost& game, ViewNode* panel) {
    Text(panel, engine::Tr("LAST SPINS"), 44, kYellow, {0, 440}, {560, 60});
    if (game.LastSpins().empty()) {
        Text(panel, engine::Tr("No spins yet"), 28, kIvory, {0, 200}, {500, 60});
        return;
    }
    // The columns keep clear of the frame's rim: the dates start a margin inside it.
    Text(panel, engine::Tr("UTC TIME"), 18, kWhite, {-192, 392}, {150, 30});
    Text(panel, engine::Tr("BET"), 18, kWhite, {-82, 392}, {50, 30});
    Text(panel, engine::Tr("STOPS"), 18, kWhite, {60, 392}, {200, 30});
    Text(panel, engine::Tr("WIN"), 18, kWhite, {225, 392}, {80, 30});
    // Rows go down by 66 from here with no limit of their own, so the length of the history
    // decides how far they reach. Eleven rows end at -320, clear of the popup's page button at
    // -434.
    float y = 340;
    for (const SpinRecord& r : game.LastSpins()) {
        Text(panel, UtcSecond(r.time), 18, kIvory, {-192, y}, {150, 40});
        Text(panel, std::to_string(r.bet), 24, kYellow, {-82, y}, {50, 40});
        // A record keeps stop positions, not symbols, so the symbols are looked up on the
        // machine's strips. The three stand at -5, 60 and 125, centred under the heading at 60.
        for (int i = 0; i < machine::REEL_COUNT; ++i)
            Symbol(panel, game.Strips()[i][r.stops[i]], {float(-5 + 65 * i), y});
        Text(panel, engine::GroupedNumber(r.win), 24, kYellow, {225, y}, {90, 40});
        y -= 66;
    }
}

void AddButtonLabel(ViewNode* button, const std::string& text) {
    ViewNode* label = Text(button, text, 28, kWhite, {0, 0}, {260, 60});
    label->AddComponent<engine::Outline>()->effectColor = kBlack;
}
}  // namespace

float PaytableView::WingFit(float& y) const {
    PopupHost& g = game_;
    // The free strip on one side of a machine centred on the screen. width_ must already be set.
    float side = (g.WinSize().x - width_) / 2;
    // Between the corner buttons at the top of the safe area and the banner at its bottom.
    float top = g.SafePosition().y + g.SafeSize().y / 2 - 100;
    float bottom = g.SafePosition().y - g.SafeSize().y / 2 + g.BannerHeight() + 20;
    y = (top + bottom) / 2;
    // The scale never exceeds 1 but can fall to zero or below when there is no room, so callers
    // compare it with kWingMinScale. A side of 340 leaves 300 after the margins, which gives at
    // most 0.5.
    return std::min({1.0f, (side - 40) / kPanel.x, (top - bottom) / kPanel.y});
}

void PaytableView::BuildWings(ViewNode* machine, Vec2 machineCentre, float width) {
    // Stored before WingFit is called, because it reads width_.
    machineCentre_ = machineCentre, width_ = width;
    float y = 0;
    float fit = WingFit(y);
    // Emptied before the early return, so no lights of an earlier build remain when the wings do
    // not fit.
    rowLights_.clear();
    if (fit < kWingMinScale) return;
    float side = (game_.WinSize().x - width) / 2;
    // The panel's centre lies halfway between the machine's edge and the screen's: width 600 and
    // side 300 give 450, midway between 300 and 600. Subtracting machineCentre turns canvas
    // coordinates into the machine's own.
    auto wing = [&](const char* name, float dir) {
        ViewNode* panel = Place(
            machine,
            PopupHost::CreateImage(name, "Images/popup_empty", kPanel, kWhite, ImageType::Sliced),
            Vec2{dir * (width + side) / 2, y} - machineCentre);
        panel->localScale = {fit, fit, 1};
        // Glass to look at: taps go to the machine's own buttons only.
        panel->GetComponent<engine::ImageView>()->raycastTarget = false;
        return panel;
    };
    ViewNode* pays = wing("Paytable Glass", -1);
    payWing_ = pays;
    AddPage(pays, &rowLights_);
    spinsWing_ = wing("Last Spins Glass", 1);
    // Fills the last-spins panel, so both references must be set by now.
    RefreshWings();
}

void PaytableView::FitWings() {
    float y = 0;
    float fit = WingFit(y);
    // The references are empty when BuildWings found too little room, and then nothing happens
    // here.
    for (ViewNode* wing : {payWing_.Get(), spinsWing_.Get()}) {
        if (!wing) continue;
        // Too small to read under a taller banner: the cabinet's art alone, until there is room.
        wing->SetActive(fit >= kWingMinScale);
        wing->localScale = {fit, fit, 1};
        // Only the height changes: the banner takes nothing from the sides.
        wing->localPosition.y = y - machineCentre_.y;
    }
}

void PaytableView::RefreshWings() {
    ViewNode* spins = spinsWing_.Get();
    if (!spins) return;
    // The loop counts on Destroy leaving the child list as it is until later; a removal on the
    // spot would shift the indices and skip children.
    for (size_t i = 0; i < spins->ChildCount(); ++i)
        spins->Child(i)->Destroy();
    AddHistoryPage(game_, spins);
    // No row has the index -1, so after a losing spin, or with no spins at all, the bars all go
    // dark.
    int lit = -1;
    if (!game_.LastSpins().empty() && game_.LastSpins().front().win > 0) {
        machine::Line line{};
        for (int i = 0; i < machine::REEL_COUNT; ++i)
            line[i] = game_.Strips()[i][game_.LastSpins().front().stops[i]];
        // The winning line is rebuilt from the newest spin's stops and looked up in the table, as
        // the record holds only the amount won.
        lit = machine::FindRowIndex(line);
    }
    // One pass lights the new row and puts out the previous one.
    for (size_t k = 0; k < rowLights_.size(); ++k)
        if (ViewNode* bar = rowLights_[k].Get()) bar->SetActive(int(k) == lit);
}

void PaytableView::ShowPaytable(bool history) {
    PopupHost& g = game_;
    if (!g._canvas) return;
    // The page button below also comes through here, so switching pages replaces the whole popup.
    if (ViewNode* old = view_.Get()) old->Destroy();
    g.PlaySound(g.buttonSound, 0);
    ViewNode* backdrop = g._canvas->AddChild(PopupHost::CreateImage(
        "Paytable", "", g.WinSize(), Color{0, 0, 0, 0.6f}, ImageType::Sliced));
    engine::dialog::Dim(*backdrop->GetComponent<engine::ImageView>());
    view_ = backdrop;
    // Centred in what the banner leaves of the safe area, and shrunk where that is lower than the
    // panel (a wide screen), so its buttons never lie under the banner.
    ViewNode* panel = Place(
        backdrop,
        PopupHost::CreateImage("Popup", "Images/popup_empty", kPanel, kWhite, ImageType::Sliced),
        g.PopupCentre());
    if (history)
        AddHistoryPage(g, panel);
    else
        AddPage(panel);
    // The close button holds a reference to its own popup rather than reading view_, so it cannot
    // close a later one, and it does nothing once its node is gone.
    NodeRef view = backdrop;
    ViewNode* page = Place(panel,
                           PopupHost::CreateButton(
                               history ? "Pays" : "History", "Images/bt_blue_s", {260, 64},
                               [this, history] { ShowPaytable(!history); }, "", ""),
                           {0, -kPanel.y / 2 + 56});
    AddButtonLabel(page, history ? engine::Tr("PAYTABLE") : engine::Tr("LAST SPINS"));
    Place(panel,
          PopupHost::CreateButton(
              "Close", "Images/bt_close", {64, 64},
              [this, view] {
                  game_.PlaySound(game_.buttonSound, 0);
                  if (ViewNode* v = view.Get()) v->Destroy();
              },
              "", ""),
          {kPanel.x / 2 - 34, kPanel.y / 2 - 34});
    // Fitting comes last, after the page and both buttons are laid out at the panel's full size.
    engine::dialog::FitFrame(*panel);
    engine::dialog::FitRoom(*panel, g.PopupRoom(), g.PopupCentre());
}

}  // namespace velmora
