// The dialog system: the one dim behind every modal, and a frame that holds its buttons.
#include "platform/engine/Dialog.h"

#include <gtest/gtest.h>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Screen.h"

using namespace engine;

namespace {

struct Dialogs : ::testing::Test {
    FrameLoop loop;
    ViewNode* root = loop.AddRoot(ViewNode::Make("_canvas"));
};

}  // namespace

TEST_F(Dialogs, AModalIsTheDimOverTheWindowWithItsFrameInside) {
    dialog::Modal m = dialog::Open(root, "Alert", {640, 1136}, {540, 360}, {0, 50}, "Popup");
    EXPECT_EQ(m.dim->Name(), "Alert");
    EXPECT_EQ(m.dim->size, (Vec2{640, 1136}));
    auto* dim = m.dim->GetComponent<ImageView>();
    ASSERT_TRUE(dim);
    EXPECT_FALSE(dim->sprite);
    EXPECT_EQ(dim->color.a, dialog::kDim.a);
    EXPECT_TRUE(dim->CatchesTouches());
    EXPECT_EQ(m.frame->Parent(), m.dim);
    EXPECT_EQ(m.frame->Name(), "Popup");
    EXPECT_EQ(m.frame->localPosition.y, 50);
}

TEST_F(Dialogs, FitFrameGrowsAboutItsCentreToHoldEveryButtonAndNeverShrinks) {
    dialog::Modal m = dialog::Open(root, "View", {640, 1136}, {540, 800});
    // A close button on the corner and two small buttons below the frame, where the info view puts
    // them.
    dialog::Button(m.frame, "Close", dialog::ButtonKind::Secondary, {263, 393}, {64, 64}, "", {});
    ViewNode* left = dialog::Button(m.frame, "Left", dialog::ButtonKind::Secondary, {-135, -435},
                                    {240, 50}, "Left", {})
                         ->node();
    ViewNode* inner =
        dialog::Button(m.frame, "Inner", dialog::ButtonKind::Go, {0, 0}, {100, 50}, "", {})->node();
    inner->localScale = {2, 2, 1};
    dialog::FitFrame(*m.frame);
    dialog::Rect frame = dialog::RectIn(*m.frame, *m.frame->Parent());
    for (size_t i = 0; i < m.frame->ChildCount(); ++i)
        EXPECT_TRUE(frame.Contains(dialog::RectIn(*m.frame->Child(i), *m.frame->Parent()),
                                   dialog::kCloseInset))
            << m.frame->Child(i)->Name();
    // Wide enough for the close button (295 + 8) and then for the left button to clear the
    // corner ornament (255 + 56); tall enough for the left button (460 + 20).
    EXPECT_EQ(m.frame->size, (Vec2{622, 960}));
    EXPECT_EQ(left->localPosition.y, -435);  // the content stays where it was
    // Two buttons along the bottom edge of a small dialog: the frame widens until they clear the
    // corner ornaments.
    dialog::Modal alert = dialog::Open(root, "Alert", {640, 1136}, {540, 360});
    dialog::Button(alert.frame, "Cancel", dialog::ButtonKind::Secondary, {-120, -120}, {220, 60},
                   "", {});
    dialog::FitFrame(*alert.frame);
    EXPECT_EQ(alert.frame->size, (Vec2{572, 360}));  // 2 × (230 + 56)
    dialog::Modal big = dialog::Open(root, "Big", {640, 1136}, {600, 900});
    dialog::Button(big.frame, "Small", dialog::ButtonKind::Go, {0, 0}, {100, 50}, "", {});
    dialog::FitFrame(*big.frame);
    EXPECT_EQ(big.frame->size, (Vec2{600, 900}));
}

TEST_F(Dialogs, TheCloseButtonSitsInsideTheTopRightCorner) {
    dialog::Modal m = dialog::Open(root, "List", {640, 1136}, {580, 560});
    ButtonView* close = dialog::CloseButton(m.frame, {});
    dialog::Rect frame = dialog::RectIn(*m.frame, *root);
    dialog::Rect r = dialog::RectIn(*close->node(), *root);
    EXPECT_TRUE(frame.Contains(r, dialog::kButtonInset));
    EXPECT_FLOAT_EQ(r.right, frame.right - dialog::kButtonInset);
    EXPECT_FLOAT_EQ(r.top, frame.top - dialog::kButtonInset);
}

TEST_F(Dialogs, ListTextKeepsItsOneSizeAndCutsInsteadOfShrinking) {
    dialog::Modal m = dialog::Open(root, "List", {640, 1136}, {580, 560});
    TextView* t =
        dialog::ListText(m.frame, "Row", "A title far too long for its row", {0, 0}, {200, 32});
    EXPECT_EQ(t->fontSize, dialog::kListSize);
    EXPECT_FALSE(t->bestFit);
    EXPECT_TRUE(t->ellipsis);
    EXPECT_FALSE(t->richText);
}

namespace {
// The overlay's banner strip above a game whose popups open on the canvas.
struct BannerBehindModals : Dialogs {
    ViewNode* banner = nullptr;
    int bannerTaps = 0;
    void SetUp() override {
        Screen& s = Screen::Current();
        s = Screen{};
        s.width = 640, s.height = 1136, s.safeW = 640, s.safeH = 1136;
        ViewNode* layer = loop.Overlay()->AddChild(ViewNode::Make("AdBanner"));
        layer->AddComponent<OverlayStrip>();
        layer->size = {640, 1136};
        banner = layer->AddChild(ViewNode::Make("Banner"));
        banner->localPosition = {0, -518, 0};
        banner->size = {640, 100};
        banner->AddComponent<ImageView>();
        banner->AddComponent<ButtonView>()->AddListener([this] { ++bannerTaps; });
    }
    void TearDown() override { Screen::Current() = Screen{}; }
    // The shade drawn over the banner, if one shows.
    const ViewNode* Shade() const {
        const ViewNode* layer = banner->Parent();
        for (size_t i = banner->SiblingIndex() + 1; i < layer->ChildCount(); ++i)
            if (layer->Child(i)->ActiveSelf() && layer->Child(i)->GetComponent<ImageView>())
                return layer->Child(i);
        return nullptr;
    }
};
}  // namespace

// A modal on the canvas dims everything behind it, the overlay's banner too: the banner gets the
// same dim (stacked modals: every dim), follows the banner as it moves, and takes no tap or focus.
TEST_F(BannerBehindModals, TheBannerTakesTheDimOfEveryOpenModalAndNoTouch) {
    ViewNode* own = root->AddChild(ViewNode::Make("Backdrop"));  // a view's own backdrop
    own->size = {640, 1136};
    own->AddComponent<ImageView>()->color = Color{0, 0, 0, 0.3f};
    own->SetActive(false);
    struct Case {
        const char* name;
        int modals;
        bool ownBackdrop;
        float alpha;  // of the banner's shade; 0: no shade
    } cases[] = {{"no modal", 0, false, 0},
                 {"one modal", 1, false, 0.6f},
                 {"a modal over a modal", 2, false, 0.84f},
                 {"a view's own backdrop given the dim", 0, true, 0.6f},
                 {"closed again", 0, false, 0}};
    std::vector<ViewNode*> open;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (ViewNode* m : open)
            m->Destroy();
        open.clear();
        for (int i = 0; i < c.modals; ++i)
            open.push_back(dialog::Open(root, "Alert", {640, 1136}, {540, 360}).dim);
        own->SetActive(c.ownBackdrop);
        if (c.ownBackdrop) dialog::Dim(*own->GetComponent<ImageView>());
        banner->localPosition.y -= 2;  // the banner still slides in
        loop.Step(1 / 60.f);
        const ViewNode* shade = Shade();
        ASSERT_EQ(shade != nullptr, c.alpha > 0);
        loop.Tap({0, banner->localPosition.y});
        loop.Step(1 / 60.f);
        EXPECT_EQ(bannerTaps, c.alpha > 0 ? 0 : 1);
        bannerTaps = 0;
        bool focusable = false;
        for (ViewNode* n : loop.focus.Order())
            focusable |= n == banner;
        EXPECT_EQ(focusable, c.alpha == 0);
        if (!shade) continue;
        const auto* image = shade->GetComponent<ImageView>();
        EXPECT_NEAR(image->color.a, c.alpha, 1e-5);
        EXPECT_EQ(image->color.r + image->color.g + image->color.b, 0);
        EXPECT_EQ(shade->localPosition, banner->localPosition);
        EXPECT_EQ(shade->size, banner->size);
    }
    own->SetActive(false);
}

// A modal on the overlay (a service's screen) comes above the banner with its own dim: the banner
// gets no second one.
TEST_F(BannerBehindModals, AScreenOnTheOverlayLeavesTheBannerToItsOwnDim) {
    ViewNode* layer = loop.Overlay()->AddChild(ViewNode::Make("Services"));
    dialog::Open(layer, "SignIn", {640, 1136}, {540, 360});
    loop.Step(1 / 60.f);
    EXPECT_EQ(Shade(), nullptr);
}

// A frame that fits its room stays where the view put it; one that sticks out moves in by the
// least; one larger than the room shrinks; content beside the frame scales and moves with it.
TEST_F(Dialogs, FitRoomShrinksAndMovesAFrameIntoTheRoomAboveTheBanner) {
    // The room of a wide screen: 1136 high, the banner's 173 below it.
    const Vec2 room{2020, 963}, centre{0, 86.5f};
    struct Case {
        const char* name;
        Vec2 size, at;
        float scale, y;
    } cases[] = {{"fits where it is", {540, 360}, {0, 86.5f}, 1, 86.5f},
                 {"sticks out below the room", {620, 880}, {0, 0}, 1, 53},
                 {"taller than the room", {646, 990}, {0, 86.5f}, (963 - 16) / 990.f, 86.5f},
                 {"taller and below", {646, 990}, {0, -200}, (963 - 16) / 990.f, 86.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog::Modal m = dialog::Open(root, "View", {2020, 1136}, c.size, c.at);
        ViewNode* picture = m.dim->AddChild(ViewNode::Make("Picture"));
        picture->localPosition = {c.at.x, c.at.y + 100, 0};
        dialog::FitRoom(*m.frame, room, centre, picture);
        EXPECT_FLOAT_EQ(m.frame->localScale.x, c.scale);
        EXPECT_FLOAT_EQ(m.frame->localScale.y, c.scale);
        EXPECT_NEAR(m.frame->localPosition.y, c.y, 1e-3);
        dialog::Rect r = dialog::RectIn(*m.frame, *m.dim);
        EXPECT_GE(r.bottom, centre.y - room.y / 2 + 8 - 1e-3);
        EXPECT_LE(r.top, centre.y + room.y / 2 - 8 + 1e-3);
        EXPECT_NEAR(picture->localPosition.y, c.y + 100 * c.scale, 1e-3);
        EXPECT_FLOAT_EQ(picture->localScale.x, c.scale);
        m.dim->DestroyImmediate();
    }
}
