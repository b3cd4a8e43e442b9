// The permission prompt and the settings page, in the machine's deep red and gold.
#include <string>

#include "platform/engine/LocaleText.h"
#include "platform/engine/Messages.h"
#include "platform/engine/OverlayWidgets.h"
#include "platform/notifications/LocalNotifications.h"

namespace velmora {

namespace {

using engine::TextAnchor;
using engine::Vec2;
using engine::ViewNode;
using namespace engine::overlay;
namespace dialog = engine::dialog;
// At most this many pending notifications get a row of their own on the settings page; the rest
// are only counted in the line below the list.
constexpr size_t kRowsShown = 8;

}  // namespace

// Returns the container that holds whichever screen is open, making it again when node_ no longer
// yields one. The overlay takes ownership and node_ only refers to it. Without an overlay the
// result is null, and the screen builders then return without drawing.
engine::ViewNode* LocalNotifications::EnsureNode() {
    if (engine::ViewNode* n = node_.Get()) return n;
    engine::ViewNode* overlay = setup_.overlay;
    if (!overlay) return nullptr;
    auto node = engine::ViewNode::Make(kNodeName);
    node->size = setup_.winSize;
    // Stays inactive until BeginScreen has put a screen in it.
    node->SetActive(false);
    node_ = overlay->AddChild(std::move(node));
    return node_.Get();
}

// Replaces whatever screen is open with an empty one and returns it for the caller to fill. Null
// means there is nowhere to draw, and screenKind_ is then None because CloseScreen has already
// run.
engine::ViewNode* LocalNotifications::BeginScreen(Screen kind, const char* name) {
    // A prompt pushed aside by the settings page stays unanswered, as on a phone.
    CloseScreen();
    engine::ViewNode* node = EnsureNode();
    if (!node) return nullptr;
    auto screen = engine::ViewNode::Make(name);
    screen->size = setup_.winSize;
    screen_ = node->AddChild(std::move(screen));
    screenKind_ = kind;
    node->SetActive(true);
    return screen_.Get();
}

// Works with no screen open too, so BeginScreen can call it every time. The container is hidden
// but kept for the next screen.
void LocalNotifications::CloseScreen() {
    if (engine::ViewNode* s = screen_.Get()) s->Destroy();
    screen_ = {};
    screenKind_ = Screen::None;
    if (engine::ViewNode* n = node_.Get()) n->SetActive(false);
}

void LocalNotifications::BuildPrompt() {
    ViewNode* screen = BeginScreen(Screen::Prompt, "PermissionPrompt");
    if (!screen) return;
    ViewNode* panel = AddPanel(screen, setup_.winSize, {560, 500});
    AddImage(panel, "Icon", "Images/icon_alarm", {0, 150}, {110, 110});
    dialog::Body(
        panel, "Message",
        engine::Format(engine::Tr("Allow {0} to send you notifications?"), {setup_.appName}),
        {0, 10}, {460, 130}, 34);
    AddButton(panel, "AllowButton", "Images/bt_blue_s", {-122, -160}, {220, 76},
              engine::Tr("Allow"), [this] { Answer(true); });
    AddButton(panel, "DenyButton", "Images/bt_gray", {122, -160}, {220, 76},
              engine::Tr("Don't allow"), [this] { Answer(false); });
}

void LocalNotifications::ShowSettings() {
    BuildSettings();
}

// Draws the page as a snapshot of the permission and the schedule at this moment. Nothing on it is
// updated in place: a change is shown by building the whole page again.
void LocalNotifications::BuildSettings() {
    ViewNode* screen = BeginScreen(Screen::Settings, "NotificationSettings");
    if (!screen) return;
    const Vec2 size{600, 1000};
    ViewNode* panel = AddPanel(screen, setup_.winSize, size);
    // Heights are counted down from the panel's top edge: 1000 / 2 = 500, so the app name sits at
    // y = 500 - 120 = 380.
    const float top = size.y / 2;
    dialog::Title(panel, engine::Tr("Notifications"), top - 80, 420);
    AddText(panel, "App", setup_.appName, {0, top - 120}, {460, 36}, 28, kCream);

    bool allowed = Allowed();
    ViewNode* row =
        AddImage(panel, "AllowRow", "Images/number_bg", {0, top - 200}, {520, 90})->node();
    AddText(row, "Label", engine::Tr("Allow notifications"), {-70, 0}, {330, 50}, 30, kCream,
            TextAnchor::MiddleLeft);
    // The lambda keeps the state that was drawn, so a press sets the opposite of what the player
    // saw, then rebuilds the page with the new label, colour and heading.
    AddButton(row, "AllowSwitch", allowed ? "Images/bt_green" : "Images/bt_gray", {170, 0},
              {150, 64}, allowed ? engine::TrIn("switch", "On") : engine::TrIn("switch", "Off"),
              [this, allowed] {
                  SetAllowed(!allowed);
                  BuildSettings();
              });

    auto all = List();
    // These point into all, which must stay alive and unchanged until the rows are drawn.
    std::vector<const StoredNotification*> pending;
    for (auto& r : all)
        if (r.status == NotificationStatus::Scheduled) pending.push_back(&r);
    std::string count = std::to_string(pending.size());
    std::string heading =
        allowed ? engine::Format(engine::Tr("{0} scheduled"), {count})
                : engine::Format(engine::Tr("{0} scheduled - not shown while off"), {count});
    AddText(panel, "Heading", heading, {0, top - 280}, {520, 40}, 26, allowed ? kGold : kMuted);

    ViewNode* list = AddNode(panel, "List", {0, top - 340}, {520, 0});
    const float rowStep = 74;
    for (size_t k = 0; k < pending.size() && k < kRowsShown; ++k) {
        const StoredNotification& r = *pending[k];
        ViewNode* item = AddImage(list, "Scheduled" + std::to_string(k), "Images/number_bg",
                                  {0, -rowStep * float(k)}, {520, 68})
                             ->node();
        dialog::ListText(item, "When", engine::ShortDateTime(r.notification.fireTime), {0, 16},
                         {480, 32}, kMuted);
        dialog::ListText(item, "Title", r.notification.title, {0, -14}, {480, 32});
    }
    // With 11 pending, eight rows are drawn and this says 3 more, at y = 500 - 340 - 74 * 8 =
    // -432, just where a ninth row would go.
    if (pending.size() > kRowsShown)
        AddText(panel, "More",
                engine::Format(engine::Tr("and {0} more"),
                               {std::to_string(pending.size() - kRowsShown)}),
                {0, top - 340 - rowStep * kRowsShown}, {460, 34}, 24, kMuted);
    if (pending.empty())
        AddText(panel, "Empty", engine::Tr("Nothing scheduled"), {0, top - 360}, {460, 40}, 28,
                kMuted);
    dialog::CloseButton(panel, [this] { CloseScreen(); });
}

}  // namespace velmora
