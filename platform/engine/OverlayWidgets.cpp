/*
 * Builds overlay widgets in layers: AddNode makes a node and hands it to its parent, AddImage and
 * AddText put a graphic on such a node, and AddButton and AddPanel combine these. Each helper
 * returns a plain pointer to something already in the tree, so callers can adjust it further but
 * do not own it.
 */
#include "platform/engine/OverlayWidgets.h"

#include <algorithm>

#include "platform/engine/Outline.h"
#include "platform/engine/Resources.h"

namespace engine::overlay {

namespace {
constexpr const char* kFont = "Fonts/Asap-Bold";
}

ViewNode* AddNode(ViewNode* parent, const std::string& name, Vec2 pos, Vec2 size) {
    auto n = ViewNode::Make(name);
    n->localPosition = {pos.x, pos.y, 0};
    n->size = size;
    return parent->AddChild(std::move(n));
}

ImageView* AddImage(ViewNode* parent, const std::string& name, const std::string& sprite, Vec2 pos,
                    Vec2 size) {
    ViewNode* n = AddNode(parent, name, pos, size);
    auto* image = n->AddComponent<ImageView>();
    if (!sprite.empty()) {
        image->sprite = Resources::LoadSprite(sprite);
        const Sprite* s = image->sprite.get();
        // One positive border is enough for slicing; a null sprite or one without borders keeps
        // the Simple type.
        if (s && (s->border[0] > 0 || s->border[1] > 0 || s->border[2] > 0 || s->border[3] > 0))
            image->type = ImageType::Sliced;
    }
    return image;
}

TextView* AddText(ViewNode* parent, const std::string& name, const std::string& text, Vec2 pos,
                  Vec2 size, int fontSize, Color color, TextAnchor align, bool outline) {
    ViewNode* n = AddNode(parent, name, pos, size);
    auto* t = n->AddComponent<TextView>();
    t->font = Resources::LoadFont(kFont);
    t->text = text;
    t->fontSize = fontSize;
    t->maxSize = fontSize;
    // The lower bound must not exceed the upper one: size 30 may shrink to 14, while size 12 stays
    // at 12.
    t->minSize = std::min(fontSize, 14);
    t->bestFit = true;
    t->alignment = align;
    t->color = color;
    t->richText = false;
    t->raycastTarget = false;
    if (outline) {
        auto* o = n->AddComponent<Outline>();
        o->effectColor = kDeepRed;
        o->effectDistance = {2, -2};
    }
    return t;
}

ButtonView* AddButton(ViewNode* parent, const std::string& name, const std::string& sprite,
                      Vec2 pos, Vec2 size, const std::string& label,
                      std::function<void()> onClick) {
    // The image and the button share one node, so the button's sprite covers the same rectangle as
    // its node.
    ViewNode* n = AddImage(parent, name, sprite, pos, size)->node();
    auto* button = n->AddComponent<ButtonView>();
    if (onClick) button->AddListener(std::move(onClick));
    // The label is inset and sits 4 units above the centre: a 200 by 60 button gives it 170 by 44.
    if (!label.empty())
        AddText(n, "Label", label, {0, 4}, {size.x - 30, size.y - 16}, 30, Color::White(),
                TextAnchor::MiddleCenter, true);
    return button;
}

ViewNode* AddPanel(ViewNode* screen, Vec2 winSize, Vec2 size) {
    dialog::Dim(*AddImage(screen, "Dim", "", {0, 0}, winSize));
    return AddImage(screen, "Panel", dialog::kFrameSprite, {0, 0}, size)->node();
}

}  // namespace engine::overlay
