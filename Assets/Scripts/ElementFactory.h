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

// The colours every view draws with.
namespace colors {
inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kBlack{0, 0, 0, 1};
inline constexpr Color kRed{1, 0, 0, 1};
// Channels run from 0 to 1, so a 0..255 value is divided by 255.f: 150 / 255.f is about 0.59. The
// float divisor matters, as an integer division would give 0.
inline constexpr Color kDarkRed{150 / 255.f, 0, 0, 1};
inline constexpr Color kYellow{1, 235 / 255.f, 4 / 255.f, 1};
inline constexpr Color kIvory{1, 1, 0.75f, 1};
inline constexpr Color kGray{100 / 255.f, 90 / 255.f, 90 / 255.f, 1};
}  // namespace colors

// Attaches node to parent at the local position at, and returns it.
ViewNode* Place(ViewNode* parent, std::unique_ptr<ViewNode> node, Vec2 at);

// Stateless builders. Each returns a node that belongs to nobody but the caller until it is
// attached, and that is lost if the result is dropped.
struct ElementFactory {
    // A size of zero takes the sprite's native size.
    static std::unique_ptr<ViewNode> CreateImage(const std::string& name, const std::string& file,
                                                 Vec2 size, Color color, engine::ImageType type);
    // Draws the image untinted, in white.
    static std::unique_ptr<ViewNode> CreateImage(const std::string& name, const std::string& file,
                                                 Vec2 size, engine::ImageType type);
    // Takes a sprite already loaded, for instance one picked by language, instead of a path. A
    // null sprite is allowed and leaves the image without one.
    static std::unique_ptr<ViewNode> CreateImage(const std::string& name, engine::SpritePtr sprite,
                                                 Vec2 size, Color color, engine::ImageType type);
    static std::unique_ptr<ViewNode> CreateImage(const std::string& name, engine::SpritePtr sprite,
                                                 Vec2 size, engine::ImageType type);
    // The callback may be empty, and so may the pressed and disabled paths; an empty path means no
    // sprite of its own for that state.
    static std::unique_ptr<ViewNode> CreateButton(const std::string& name, const std::string& file,
                                                  Vec2 size, std::function<void()> callback,
                                                  const std::string& pressed,
                                                  const std::string& disabled);
    // Fits the text into a box of label_size, with font_size as the upper limit.
    static std::unique_ptr<ViewNode> CreateLabel(const std::string& name, const std::string& font,
                                                 const std::string& label, int font_size,
                                                 Color color, Vec2 label_size,
                                                 engine::TextAnchor anchor, float line_space);
    // Sets no box size. The sixth argument alone picks between the two overloads: a Vec2 chooses
    // the box, a bool chooses this one.
    static std::unique_ptr<ViewNode> CreateLabel(const std::string& name, const std::string& font,
                                                 const std::string& label, int font_size,
                                                 Color color, bool bestFit,
                                                 engine::TextAnchor anchor, float line_space);
};

}  // namespace velmora
