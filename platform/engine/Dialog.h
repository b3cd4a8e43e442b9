// The one dialog system: every popup, alert, form and service screen is a modal made of a dim
// that covers the screen and takes every touch the frame leaves, and a frame that holds the
// title, the text and the buttons. The margins, the one dim level, the title, text and button
// styles are here, so that no two modals differ in them.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/ButtonView.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/Math.h"
#include "platform/engine/TextView.h"
#include "platform/engine/ViewNode.h"

namespace engine::dialog {

constexpr Color kDim{0, 0, 0, 0.6f};  // behind every modal, always
constexpr const char* kFrameSprite = "Images/popup_empty";
// From the frame's outer edge to its text: clear of the gold rim and its corner ornaments.
constexpr float kMargin = 44;
// From the frame's outer edge to a button: inside the rim.
constexpr float kButtonInset = 20;
// A close button named "Close" sits on the corner ornament, this far inside the edges at least.
constexpr float kCloseInset = 8;
// The corner ornaments fill this square in each corner of the frame; a button stays out of it
// (the close button, which sits on the corner, excepted).
constexpr float kCorner = 56;
constexpr float kButtonHeight = 72;
constexpr int kTitleSize = 44;
constexpr int kBodySize = 30;
constexpr int kButtonTextSize = 30;
constexpr int kListSize = 26;  // every row of every list, long or short
constexpr Color kTitleColor{1.0f, 0.82f, 0.30f, 1};
constexpr Color kTextColor{1.0f, 0.94f, 0.82f, 1};
constexpr Color kMutedColor{0.62f, 0.52f, 0.48f, 1};

enum class ButtonKind { Primary, Secondary, Go };  // blue, grey, green
const char* ButtonSprite(ButtonKind kind, bool wide = false);

struct Modal {
    ViewNode* dim = nullptr;    // full screen, first; the modal's root
    ViewNode* frame = nullptr;  // the framed panel, a child of the dim
};

// A modal as the last child of parent: the dim named dimName over winSize, and the frame of
// frameSize at centre (in the parent's coordinates).
Modal Open(ViewNode* parent, const std::string& dimName, Vec2 winSize, Vec2 frameSize,
           Vec2 centre = {0, 0}, const std::string& frameName = "Panel");
// Gives an image made elsewhere (a view's own backdrop) the one dim level, and marks it as a
// modal's dim (engine::ModalDim), so the overlay's banner strips are dimmed alike behind it.
void Dim(ImageView& backdrop);
// Grows the frame about its centre until every button in it stands at least kButtonInset inside
// its edges and clear of the corner ornaments, so the positions of its content never change;
// never shrinks it.
// content: a sibling drawn over the frame (a picture with its own buttons) whose buttons count too.
void FitFrame(ViewNode& frame, const ViewNode* content = nullptr);

// Fits the frame (and so all it holds) into the room of that size about roomCentre (in the
// frame's parent's coordinates: the safe area the banner leaves): shrinks it where the room is
// smaller, with a few units to spare above and below, never enlarges it, then moves it the least
// that brings it inside, so a frame that fits stays where it was put.
// content: a sibling drawn over the frame (see FitFrame), scaled and moved with it.
void FitRoom(ViewNode& frame, Vec2 room, Vec2 roomCentre, ViewNode* content = nullptr);

// The title: one line, shrunk only when it would not fit its width.
TextView* Title(ViewNode* frame, const std::string& text, float y, float width,
                const std::string& name = "Title");
// Text that wraps at its one size inside size.
TextView* Body(ViewNode* parent, const std::string& name, const std::string& text, Vec2 pos,
               Vec2 size, int fontSize = kBodySize, Color color = kTextColor);
// A sprite button with its label in the button style; a null onClick adds no listener.
ButtonView* Button(ViewNode* parent, const std::string& name, ButtonKind kind, Vec2 pos, Vec2 size,
                   const std::string& label, std::function<void()> onClick);
// The round close button, inside the frame's top right corner.
ButtonView* CloseButton(ViewNode* frame, std::function<void()> onClick);
// One row of a list: the list size, one line, cut with "…" when too long.
TextView* ListText(ViewNode* parent, const std::string& name, const std::string& text, Vec2 pos,
                   Vec2 size, Color color = kTextColor, TextAnchor align = TextAnchor::MiddleLeft);

// A node's rectangle (scaled, rotation ignored) in the coordinates of one of its ancestors.
struct Rect {
    float left, bottom, right, top;
    bool Contains(const Rect& r, float inset = 0) const {
        return r.left >= left + inset - 0.01f && r.right <= right - inset + 0.01f &&
               r.bottom >= bottom + inset - 0.01f && r.top <= top - inset + 0.01f;
    }
};
Rect RectIn(const ViewNode& n, const ViewNode& ancestor);

}  // namespace engine::dialog
