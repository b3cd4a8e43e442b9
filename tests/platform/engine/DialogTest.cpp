// The dialog system: the one dim behind every modal, and a frame that holds its buttons.
#include "platform/engine/Dialog.h"

#include <gtest/gtest.h>

#include "platform/engine/FrameLoop.h"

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
