// Draws a sprite in its node's rectangle; without a sprite it fills the rectangle with its colour.
#pragma once

#include "Component.h"
#include "Math.h"
#include "Resources.h"

namespace engine {

enum class ImageType { Simple, Sliced, Tiled, Filled };

class ImageView : public Component {
  public:
    SpritePtr sprite;
    Color color = Color::White();
    ImageType type = ImageType::Simple;
    float fillAmount = 1;  // Filled images show this share of their width, from the left
    bool raycastTarget = true;

    // What a button's state puts on top: a swapped sprite, a tint for the press feedback.
    SpritePtr overrideSprite;
    Color tint = Color::White();

    const Sprite* ShownSprite() const {
        return overrideSprite ? overrideSprite.get() : sprite.get();
    }
    void SetNativeSize();
    bool CatchesTouches() const override { return raycastTarget && enabled; }
    void AddDrawn(DrawHash& h) const override;
};

}  // namespace engine
