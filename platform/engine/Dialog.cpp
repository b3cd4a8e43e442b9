#include "platform/engine/Dialog.h"

#include <algorithm>
#include <cmath>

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
void Grow(const ViewNode& frame, const ViewNode& n, float& halfW, float& halfH) {
    for (size_t i = 0; i < n.ChildCount(); ++i) {
        const ViewNode& c = *n.Child(i);
        if (!c.ActiveSelf()) continue;
        if (c.GetComponent<ButtonView>()) {
            Rect r = RectIn(c, frame);
            halfW = std::max({halfW, std::fabs(r.left) + kButtonInset, r.right + kButtonInset});
            halfH = std::max({halfH, std::fabs(r.bottom) + kButtonInset, r.top + kButtonInset});
        }
        Grow(frame, c, halfW, halfH);
    }
}
}  // namespace

void FitFrame(ViewNode& frame) {
    float halfW = frame.size.x / 2, halfH = frame.size.y / 2;
    Grow(frame, frame, halfW, halfH);
    frame.size = {std::ceil(halfW * 2), std::ceil(halfH * 2)};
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
    return overlay::AddButton(parent, name, ButtonSprite(kind, size.x > 300), pos, size, label,
                              std::move(onClick));
}

ButtonView* CloseButton(ViewNode* frame, std::function<void()> onClick) {
    constexpr float kSide = 64;
    Vec2 at{frame->size.x / 2 - kButtonInset - kSide / 2,
            frame->size.y / 2 - kButtonInset - kSide / 2};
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
