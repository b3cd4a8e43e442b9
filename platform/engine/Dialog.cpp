/*
 * Builds the parts of a modal dialog and fits its frame to its buttons and to the room on screen.
 * Open makes the dim and the frame, and the helpers then add text and buttons. FitFrame enlarges
 * the frame around the buttons it finds, and FitRoom afterwards scales the result down and moves
 * it into the room. Sizes stay unscaled throughout; only FitRoom changes scales.
 */
#include "platform/engine/Dialog.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/OverlayWidgets.h"

namespace engine::dialog {

const char* ButtonSprite(ButtonKind kind, bool wide) {
    switch (kind) {
        case ButtonKind::Primary:
            return wide ? "Images/bt_blue" : "Images/bt_blue_s";
        case ButtonKind::Go:
            return "Images/bt_green";
        case ButtonKind::Secondary:
            break;
    }
    return "Images/bt_gray";
}

void Dim(ImageView& backdrop) {
    backdrop.sprite = nullptr;
    backdrop.color = kDim;
    backdrop.raycastTarget = true;
    // Dim may be applied to the same backdrop again without adding a second ModalDim.
    if (!backdrop.node()->GetComponent<ModalDim>()) backdrop.node()->AddComponent<ModalDim>();
}

Modal Open(ViewNode* parent, const std::string& dimName, Vec2 winSize, Vec2 frameSize, Vec2 centre,
           const std::string& frameName) {
    Modal m;
    ImageView* dim = overlay::AddImage(parent, dimName, "", {0, 0}, winSize);
    Dim(*dim);
    m.dim = dim->node();
    m.frame = overlay::AddImage(m.dim, frameName, kFrameSprite, centre, frameSize)->node();
    return m;
}

// Gives n's rectangle in the ancestor's coordinates, leaving out the ancestor's own position and
// scale. For example, a 40 by 20 node at (10, 0) in a parent at (100, 0) with scale 2 has its
// centre at 100 + 10 * 2 = 120 and spans 80 to 160 across.
Rect RectIn(const ViewNode& n, const ViewNode& ancestor) {
    float sx = 1, sy = 1, x = 0, y = 0;
    // Walk up: each parent scales and moves what is below it.
    for (const ViewNode* p = &n; p && p != &ancestor; p = p->Parent()) {
        x = p->localPosition.x + x * p->localScale.x;
        y = p->localPosition.y + y * p->localScale.y;
        sx *= p->localScale.x;
        sy *= p->localScale.y;
    }
    float hw = std::fabs(n.size.x * sx) / 2, hh = std::fabs(n.size.y * sy) / 2;
    return {x - hw, y - hh, x + hw, y + hh};
}

namespace {
// A button's rectangle about the frame's centre: from the frame itself, or, for content beside
// it, from their shared parent.
Rect AboutFrame(const ViewNode& frame, const ViewNode& c, bool beside) {
    // Content beside the frame needs the frame to have a parent. The frame's own scale is not
    // divided out, so both measures agree only while it is 1: fit before FitRoom.
    if (!beside) return RectIn(c, frame);
    Rect r = RectIn(c, *frame.Parent());
    float x = frame.localPosition.x, y = frame.localPosition.y;
    return {r.left - x, r.bottom - y, r.right - x, r.top - y};
}

// Raises the half sizes until the active buttons below n lie inside with their inset. The frame
// grows about its centre, so a button reaching 200 to the right asks for 200 plus the inset on
// both sides. An inactive node is skipped with its whole subtree.
void Grow(const ViewNode& frame, const ViewNode& n, bool beside, float& halfW, float& halfH) {
    for (size_t i = 0; i < n.ChildCount(); ++i) {
        const ViewNode& c = *n.Child(i);
        if (!c.ActiveSelf()) continue;
        if (c.GetComponent<ButtonView>()) {
            Rect r = AboutFrame(frame, c, beside);
            float inset = c.Name() == "Close" ? kCloseInset : kButtonInset;
            halfW = std::max({halfW, std::fabs(r.left) + inset, r.right + inset});
            halfH = std::max({halfH, std::fabs(r.bottom) + inset, r.top + inset});
        }
        Grow(frame, c, beside, halfW, halfH);
    }
}

void ClearCorners(const ViewNode& frame, const ViewNode& n, bool beside, float& halfW,
                  float& halfH) {
    for (size_t i = 0; i < n.ChildCount(); ++i) {
        const ViewNode& c = *n.Child(i);
        if (!c.ActiveSelf()) continue;
        if (c.GetComponent<ButtonView>() && c.Name() != "Close") {
            Rect r = AboutFrame(frame, c, beside);
            // The distance from the button's outer edge to the frame's. With dx 30 and dy 20, both
            // under kCorner, the width needs less and grows by kCorner - 30, which makes dx
            // exactly kCorner.
            float dx = halfW - std::max(std::fabs(r.left), std::fabs(r.right));
            float dy = halfH - std::max(std::fabs(r.bottom), std::fabs(r.top));
            // In a corner: move the nearer edge out, whichever needs less.
            if (dx < kCorner && dy < kCorner) {
                if (kCorner - dx <= kCorner - dy)
                    halfW += kCorner - dx;
                else
                    halfH += kCorner - dy;
            }
        }
        ClearCorners(frame, c, beside, halfW, halfH);
    }
}
}  // namespace

void FitFrame(ViewNode& frame, const ViewNode* content) {
    // Starting from the present size means the frame never shrinks here. Corners come after both
    // Grow passes because they are measured against the grown edges; later growth only adds
    // distance, so a cleared button stays clear.
    float halfW = frame.size.x / 2, halfH = frame.size.y / 2;
    Grow(frame, frame, false, halfW, halfH);
    if (content) Grow(frame, *content, true, halfW, halfH);
    ClearCorners(frame, frame, false, halfW, halfH);
    if (content) ClearCorners(frame, *content, true, halfW, halfH);
    frame.size = {std::ceil(halfW * 2), std::ceil(halfH * 2)};
}

void FitRoom(ViewNode& frame, Vec2 room, Vec2 roomCentre, ViewNode* content) {
    constexpr float kSpare = 16;
    const float was = frame.localScale.x;
    const Vec2 unscaled{frame.size.x, frame.size.y};
    // Never enlarges, and works from the unscaled size, so repeated calls do not compound. A frame
    // of 800 by 1000 in a room of 600 by 516 gets min(1, 0.75, 500 / 1000) = 0.5.
    float s = std::min(
        {1.f, room.x / std::max(1.f, unscaled.x), (room.y - kSpare) / std::max(1.f, unscaled.y)});
    // The least move that brings the shrunk frame inside the room, kSpare / 2 from its top and
    // bottom.
    auto into = [](float at, float half, float centre, float roomHalf) {
        float low = centre - roomHalf + half, high = centre + roomHalf - half;
        // std::clamp needs low <= high, which rounding or a tiny room can break; the centre is
        // used then.
        return low > high ? centre : std::clamp(at, low, high);
    };
    const Vec2 at{frame.localPosition.x, frame.localPosition.y};
    const Vec2 to{into(at.x, unscaled.x * s / 2, roomCentre.x, room.x / 2),
                  into(at.y, unscaled.y * s / 2, roomCentre.y, room.y / 2 - kSpare / 2)};
    frame.localScale = {s, s, 1};
    frame.localPosition = {to.x, to.y, frame.localPosition.z};
    if (!content) return;
    // Content beside the frame scales about the frame's centre and moves with it.
    const float k = was != 0 ? s / was : s;
    Vec3& p = content->localPosition;
    p = {to.x + (p.x - at.x) * k, to.y + (p.y - at.y) * k, p.z};
    content->localScale = {content->localScale.x * k, content->localScale.y * k, 1};
}

TextView* Title(ViewNode* frame, const std::string& text, float y, float width,
                const std::string& name) {
    return overlay::AddText(frame, name, text, {0, y}, {width, 64}, kTitleSize, kTitleColor,
                            TextAnchor::MiddleCenter, true);
}

TextView* Body(ViewNode* parent, const std::string& name, const std::string& text, Vec2 pos,
               Vec2 size, int fontSize, Color color) {
    TextView* t = overlay::AddText(parent, name, text, pos, size, fontSize, color);
    t->bestFit = false;  // wraps at its one size
    return t;
}

ButtonView* Button(ViewNode* parent, const std::string& name, ButtonKind kind, Vec2 pos, Vec2 size,
                   const std::string& label, std::function<void()> onClick) {
    // Only Primary has a wide sprite, used above a width of 300.
    return overlay::AddButton(parent, name, ButtonSprite(kind, size.x > 300), pos, size, label,
                              std::move(onClick));
}

ButtonView* CloseButton(ViewNode* frame, std::function<void()> onClick) {
    constexpr float kSide = 64;
    // Placed from the frame's size at this moment; a later FitFrame does not move it.
    Vec2 at{frame->size.x / 2 - kButtonInset - kSide / 2,
            frame->size.y / 2 - kButtonInset - kSide / 2};
    // Grow and ClearCorners know this button by the name "Close": it gets its own inset and is
    // exempt from the corner rule.
    return overlay::AddButton(frame, "Close", "Images/bt_close", at, {kSide, kSide}, "",
                              std::move(onClick));
}

TextView* ListText(ViewNode* parent, const std::string& name, const std::string& text, Vec2 pos,
                   Vec2 size, Color color, TextAnchor align) {
    TextView* t = overlay::AddText(parent, name, text, pos, size, kListSize, color, align);
    t->bestFit = false;
    t->ellipsis = true;
    return t;
}

}  // namespace engine::dialog
