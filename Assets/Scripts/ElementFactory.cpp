/*
 * Builds image, button and label nodes and hands each back as a unique_ptr, so the caller owns the
 * node until Place gives it to a parent. The image overloads without a colour forward to those
 * with white. CreateButton starts from a path image and adds the button component to the same
 * node, while both label overloads share MakeLabel and differ in how the text is fitted. Nothing
 * is kept between calls.
 */
#include "Assets/Scripts/ElementFactory.h"

#include "platform/engine/ButtonView.h"
#include "platform/engine/Resources.h"

namespace velmora {

using engine::ImageType;
using engine::ImageView;
using engine::TextView;

// AddChild takes the ownership, so the returned pointer is a plain reference to a node that its
// parent now owns. The position is set on the attached node, with z at 0.
ViewNode* Place(ViewNode* parent, std::unique_ptr<ViewNode> node, Vec2 at) {
    ViewNode* n = parent->AddChild(std::move(node));
    n->localPosition = {at.x, at.y, 0};
    return n;
}

std::unique_ptr<ViewNode> ElementFactory::CreateImage(const std::string& name,
                                                      const std::string& file, Vec2 size,
                                                      Color color, ImageType type) {
    auto node = ViewNode::Make(name);
    auto* image = node->AddComponent<ImageView>();
    // An empty path leaves the component without a sprite from here, which is how a plain coloured
    // backdrop is made. The sprite has to be in place before SetNativeSize, which measures it.
    if (!file.empty()) image->sprite = engine::Resources::LoadSprite(file);
    // The squared length is compared with a tiny bound instead of testing for exact zero: {0, 0}
    // gives 0 and takes the native size, {254, 55} gives 67541 and is used as it stands.
    if (size.SqrMagnitude() < 9.9999994e-11f) {
        image->SetNativeSize();
    } else {
        node->size = size;
        // The type is applied only along with an explicit size; at native size this overload
        // leaves the component's own type.
        image->type = type;
    }
    image->color = color;
    return node;
}

std::unique_ptr<ViewNode> ElementFactory::CreateImage(const std::string& name,
                                                      const std::string& file, Vec2 size,
                                                      ImageType type) {
    return CreateImage(name, file, size, Color::White(), type);
}

std::unique_ptr<ViewNode> ElementFactory::CreateImage(const std::string& name,
                                                      engine::SpritePtr sprite, Vec2 size,
                                                      Color color, ImageType type) {
    auto node = ViewNode::Make(name);
    auto* image = node->AddComponent<ImageView>();
    if (sprite) image->sprite = std::move(sprite);
    if (size.SqrMagnitude() < 9.9999994e-11f)
        image->SetNativeSize();
    else
        node->size = size;
    // Unlike the path overload, this one applies the type at native size too.
    image->type = type;
    image->color = color;
    return node;
}

std::unique_ptr<ViewNode> ElementFactory::CreateImage(const std::string& name,
                                                      engine::SpritePtr sprite, Vec2 size,
                                                      ImageType type) {
    return CreateImage(name, std::move(sprite), size, Color::White(), type);
}

std::unique_ptr<ViewNode> ElementFactory::CreateButton(const std::string& name,
                                                       const std::string& file, Vec2 size,
                                                       std::function<void()> callback,
                                                       const std::string& pressed,
                                                       const std::string& disabled) {
    // A button's face is a path image, sliced when it is given a size.
    auto node = CreateImage(name, file, size, Color::White(), ImageType::Sliced);
    auto* image = node->GetComponent<ImageView>();
    auto* button = node->AddComponent<engine::ButtonView>();
    // The button and the image sit on one node, so the graphic it drives is the face built above.
    button->targetGraphic = image;
    // An empty callback adds no listener; the caller can add one later, once the objects it needs
    // exist.
    if (callback) button->AddListener(std::move(callback));
    // One extra sprite is enough to switch to sprite swapping; the state without a path is left
    // unset. With neither, the button keeps its default transition.
    if (!pressed.empty() || !disabled.empty()) {
        if (!pressed.empty())
            button->spriteState.pressedSprite = engine::Resources::LoadSprite(pressed);
        if (!disabled.empty())
            button->spriteState.disabledSprite = engine::Resources::LoadSprite(disabled);
        button->transition = engine::ButtonView::Transition::SpriteSwap;
    }
    return node;
}

namespace {
// The component comes back through text so that the caller can finish the font size and fitting;
// the node owns it. Labels are no raycast target, so a tap on a caption reaches the button
// beneath.
std::unique_ptr<ViewNode> MakeLabel(const std::string& name, const std::string& font,
                                    const std::string& label, Color color,
                                    engine::TextAnchor anchor, float line_space, TextView*& text) {
    auto node = ViewNode::Make(name);
    text = node->AddComponent<TextView>();
    text->font = engine::Resources::LoadFont(font);
    text->text = label;
    text->color = color;
    text->alignment = anchor;
    text->lineSpacing = line_space;
    text->raycastTarget = false;
    return node;
}
}  // namespace

std::unique_ptr<ViewNode> ElementFactory::CreateLabel(const std::string& name,
                                                      const std::string& font,
                                                      const std::string& label, int font_size,
                                                      Color color, Vec2 label_size,
                                                      engine::TextAnchor anchor, float line_space) {
    TextView* text = nullptr;
    auto node = MakeLabel(name, font, label, color, anchor, line_space, text);
    // The given size is both the starting size and the upper limit for best fit. Zero or less
    // keeps the component's defaults.
    if (font_size > 0) text->fontSize = text->maxSize = font_size;
    text->bestFit = true;
    node->size = label_size;
    return node;
}

std::unique_ptr<ViewNode> ElementFactory::CreateLabel(const std::string& name,
                                                      const std::string& font,
                                                      const std::string& label, int font_size,
                                                      Color color, bool bestFit,
                                                      engine::TextAnchor anchor, float line_space) {
    TextView* text = nullptr;
    auto node = MakeLabel(name, font, label, color, anchor, line_space, text);
    if (font_size > 0) text->fontSize = text->maxSize = font_size;
    // Without a font size the flag is ignored and best fit is switched on; the flag counts only
    // when a size is given.
    text->bestFit = font_size > 0 ? bestFit : true;
    return node;
}

}  // namespace velmora
