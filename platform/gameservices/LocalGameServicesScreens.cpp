// The overlay screens, in the machine's deep red and gold.
#include <string>

#include "platform/engine/Messages.h"
#include "platform/engine/OverlayWidgets.h"
#include "platform/gameservices/LocalGameServices.h"

namespace velmora {

namespace {

using engine::Color;
using engine::TextAnchor;
using engine::Vec2;
using engine::ViewNode;
using namespace engine::overlay;
namespace dialog = engine::dialog;

constexpr Color kLockedStar{0.30f, 0.26f, 0.26f, 1};

// Commas go in from the right end, so an insertion never shifts a position still to be visited.
// 1234567 gets one at index 4, then one at index 1, giving 1,234,567. With a minus sign start is
// 1, so -123456 gets its comma at index 4 and the loop stops there, leaving no comma right after
// the sign. The bound also keeps i - 3 above zero, which matters because size_t cannot go
// negative.
std::string GroupDigits(int64_t value) {
    std::string digits = std::to_string(value);
    size_t start = digits[0] == '-' ? 1 : 0;
    for (size_t i = digits.size(); i > start + 3; i -= 3)
        digits.insert(i - 3, ",");
    return digits;
}

}  // namespace

// Neither button changes any sign-in state here: each hands its status to Answer, so accepting and
// cancelling take the same path.
void LocalGameServices::BuildSignIn() {
    ViewNode* screen = BeginScreen(Screen::SignIn, "SignIn");
    // BeginScreen may return null; nothing is built then, since the panel needs a screen as its
    // parent.
    if (!screen) return;
    ViewNode* panel = AddPanel(screen, winSize_, {560, 440});
    dialog::Title(panel, engine::Tr("Game services"), 140, 460);
    dialog::Body(panel, "Message", engine::Tr("Sign in to save your scores and achievements?"),
                 {0, 30}, {440, 120});
    AddButton(panel, "SignInButton", "Images/bt_blue_s", {-118, -130}, {210, 72},
              engine::Tr("Sign in"), [this] { Answer(SignInStatus::Success); });
    AddButton(panel, "CancelButton", "Images/bt_gray", {118, -130}, {210, 72}, engine::Tr("Cancel"),
              [this] { Answer(SignInStatus::Canceled); });
}

void LocalGameServices::BuildLeaderboard(const Leaderboard& board) {
    ViewNode* screen = BeginScreen(Screen::Leaderboard, "Leaderboard");
    if (!screen) return;
    // From the title down to the rank line, which ends as far above the bottom edge as the
    // title begins below the top.
    const Vec2 size{580, 468};
    // Positions count from the panel's centre, so everything hangs from this one value. With a
    // height of 468 it is 234, which puts the title at 144, the row at -16 and the rank line at
    // -156.
    const float top = size.y / 2;
    ViewNode* panel = AddPanel(screen, winSize_, size);
    dialog::Title(panel, engine::Tr(board.name), top - 90, 420);
    AddText(panel, "Subtitle", engine::Tr("Leaderboard"), {0, top - 130}, {440, 36}, 26, kCream);

    ViewNode* row = AddImage(panel, "Row", "Images/number_bg", {0, top - 250}, {470, 120})->node();
    // find leaves the profile untouched when the board has no score yet, and that case gets its
    // own text instead of a score of 0.
    auto best = profile_.bestScores.find(board.id);
    if (best == profile_.bestScores.end()) {
        AddText(row, "Empty", engine::Tr("No score yet"), {0, 0}, {420, 60}, 34, kMuted);
        AddText(panel, "Rank", engine::Tr("Win a spin to enter the board"), {0, top - 390},
                {440, 40}, 26, kCream);
    } else {
        // The profile holds one local player, so the position "1" and the rank "1 of 1" are fixed
        // texts, not computed ones.
        ViewNode* star = AddImage(row, "Star", "Images/star", {-180, 0}, {76, 76})->node();
        AddText(star, "Position", "1", {0, -2}, {60, 40}, 30, kDeepRed);
        AddText(row, "Player", profile_.playerName, {-40, 22}, {200, 40}, 30, kCream,
                TextAnchor::MiddleLeft);
        // Flush with the row's inner right edge (the row is 470 wide, its frame 24).
        AddText(row, "Score", GroupDigits(best->second), {116, -22}, {190, 44}, 36, kGold,
                TextAnchor::MiddleRight, true);
        AddText(panel, "Rank", engine::Format(engine::Tr("Rank {0} of {1}"), {"1", "1"}),
                {0, top - 390}, {440, 40}, 30, kCream);
    }
    dialog::CloseButton(panel, [this] { CloseScreen(); });
}

// The panel's height follows the number of achievements, and the rows keep the order of
// achievements_, whatever the order of unlocking.
void LocalGameServices::BuildAchievements() {
    ViewNode* screen = BeginScreen(Screen::Achievements, "Achievements");
    if (!screen) return;
    const float rowHeight = 112, rowStep = 124;
    // The last row ends clear of the bottom corner ornaments, which the rows' ends reach into.
    const float rows = float(achievements_.size());
    // The rows take one step each except the last, which takes its bare height: three rows need 2
    // * 124 + 112 = 360. The count is turned into a float before 1 is subtracted, so an empty list
    // gives -1 and not a huge unsigned number.
    const Vec2 size{600, 170 + rowStep * (rows - 1) + rowHeight + dialog::kCorner};
    ViewNode* panel = AddPanel(screen, winSize_, size);
    const float top = size.y / 2;
    dialog::Title(panel, engine::Tr("Achievements"), top - 80, 420);
    size_t unlocked = 0;
    // Counting goes through the known achievements, so an id that only the profile holds does not
    // add to the total shown.
    for (auto& a : achievements_)
        unlocked += profile_.unlockedAt.count(a.id);
    AddText(panel, "Summary",
            engine::Format(engine::Tr("{0} of {1} unlocked"),
                           {std::to_string(unlocked), std::to_string(achievements_.size())}),
            {0, top - 128}, {440, 34}, 26, kCream);

    // The list node is just an origin at the first row's centre, half a row below the 170 kept for
    // the heading. Row k then sits at -124 * k, which leaves 12 between rows.
    ViewNode* list = AddNode(panel, "List", {0, top - 170 - rowHeight / 2}, {500, 0});
    for (size_t k = 0; k < achievements_.size(); ++k) {
        const Achievement& a = achievements_[k];
        // The iterator may be read only when done is true, and the status text below keeps to
        // that. Its substr(0, 10) turns 2024-05-01T10:00:00Z into 2024-05-01.
        auto when = profile_.unlockedAt.find(a.id);
        bool done = when != profile_.unlockedAt.end();
        std::string name = "Achievement" + std::to_string(k);
        ViewNode* row = AddImage(list, name.c_str(), "Images/number_bg", {0, -rowStep * float(k)},
                                 {500, rowHeight})
                            ->node();
        AddImage(row, "Star", "Images/star", {-196, 0}, {64, 64})->color =
            done ? Color::White() : kLockedStar;
        dialog::ListText(row, "Name", engine::Tr(a.name), {36, 18}, {370, 40},
                         done ? kGold : kMuted);
        // The stored text is ISO 8601; its date part reads well on its own.
        dialog::ListText(
            row, "Status",
            done ? engine::Format(engine::Tr("Unlocked {0}"), {when->second.substr(0, 10)})
                 : engine::Tr("Locked"),
            {36, -22}, {370, 36}, done ? kCream : kMuted);
    }
    dialog::CloseButton(panel, [this] { CloseScreen(); });
}

}  // namespace velmora
