// The small building blocks of the local services' overlay screens (ads, game services,
// notifications), so that every one of them draws in the machine's deep red and gold alike.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/ButtonView.h"
#include "platform/engine/Dialog.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/Math.h"
#include "platform/engine/TextView.h"
#include "platform/engine/ViewNode.h"

namespace engine::overlay {

constexpr Color kGold{1.0f, 0.82f, 0.30f, 1};
constexpr Color kCream{1.0f, 0.94f, 0.82f, 1};
constexpr Color kMuted{0.62f, 0.52f, 0.48f, 1};
constexpr Color kDeepRed{0.30f, 0.02f, 0.04f, 1};
constexpr Color kDim = dialog::kDim;

ViewNode* AddNode(ViewNode* parent, const std::string& name, Vec2 pos, Vec2 size);

// An empty sprite name gives a plain coloured rectangle; a sprite with borders is drawn sliced.
ImageView* AddImage(ViewNode* parent, const std::string& name, const std::string& sprite, Vec2 pos,
                    Vec2 size);

// One line shrunk to fit; plain text (names and titles are shown as they are), never a touch
// target. The outline is the deep red one of the machine's own labels.
TextView* AddText(ViewNode* parent, const std::string& name, const std::string& text, Vec2 pos,
                  Vec2 size, int fontSize, Color color, TextAnchor align = TextAnchor::MiddleCenter,
                  bool outline = false);

// A sprite button with an optional white outlined label; a null onClick adds no listener.
ButtonView* AddButton(ViewNode* parent, const std::string& name, const std::string& sprite,
                      Vec2 pos, Vec2 size, const std::string& label, std::function<void()> onClick);

// The dialog system's dim and frame ("Dim", "Panel"); the dim goes first so that it takes every
// touch the panel leaves. Call dialog::FitFrame on the panel once its buttons are in.
ViewNode* AddPanel(ViewNode* screen, Vec2 winSize, Vec2 size);

}  // namespace engine::overlay
