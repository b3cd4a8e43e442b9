/*
 * Sizes a node to its shown sprite and feeds what decides the image's look into the draw hash.
 */
#include "ImageView.h"

#include "DrawHash.h"
#include "ViewNode.h"

namespace engine {

void ImageView::SetNativeSize() {
    if (const Sprite* s = ShownSprite()) node()->size = {float(s->width), float(s->height)};
}

void ImageView::AddDrawn(DrawHash& h) const {
    h.Add(uint8_t('i'));
    h.Add(ShownSprite()), h.Add(color), h.Add(tint), h.Add(type), h.Add(fillAmount);
}

}  // namespace engine
