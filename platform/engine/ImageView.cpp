#include "ImageView.h"

#include "ViewNode.h"

namespace engine {

void ImageView::SetNativeSize() {
    if (const Sprite* s = ShownSprite()) node()->size = {float(s->width), float(s->height)};
}

}  // namespace engine
