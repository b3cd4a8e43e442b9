// The element factory through which every view is built: images, buttons and labels on new
// nodes, ready to be attached.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/ImageView.h"
#include "platform/engine/Math.h"
#include "platform/engine/TextView.h"
#include "platform/engine/ViewNode.h"

namespace velmora {

using engine::Color;
using engine::Vec2;
using engine::ViewNode;

struct ElementFactory {
    // A size of zero takes the sprite's native size.
    static std::unique_ptr<ViewNode> CreateImage(const std::string& name, const std::string& file,
                                                 Vec2 size, Color color, engine::ImageType type);
    static std::unique_ptr<ViewNode> CreateImage(const std::string& name, const std::string& file,
                                                 Vec2 size, engine::ImageType type);
    static std::unique_ptr<ViewNode> CreateImage(const std::string& name, engine::SpritePtr sprite,
                                                 Vec2 size, Color color, engine::ImageType type);
    static std::unique_ptr<ViewNode> CreateImage(const std::string& name, engine::SpritePtr sprite,
                                                 Vec2 size, engine::ImageType type);
    static std::unique_ptr<ViewNode> CreateButton(const std::string& name, const std::string& file,
                                                  Vec2 size, std::function<void()> callback,
                                                  const std::string& pressed,
                                                  const std::string& disabled);
    static std::unique_ptr<ViewNode> CreateLabel(const std::string& name, const std::string& font,
                                                 const std::string& label, int font_size,
                                                 Color color, Vec2 label_size,
                                                 engine::TextAnchor anchor, float line_space);
    static std::unique_ptr<ViewNode> CreateLabel(const std::string& name, const std::string& font,
                                                 const std::string& label, int font_size,
                                                 Color color, bool bestFit,
                                                 engine::TextAnchor anchor, float line_space);
};

}  // namespace velmora
