// PNG and JPEG through SDL_image (libpng and libjpeg-turbo underneath).
#pragma once

#include "platform/web/ImageCodec.h"

namespace velmora::sdl {

class SdlImageCodec : public ImageCodec {
  public:
    SdlImageCodec();
    std::optional<Texture> Decode(const std::vector<uint8_t>& bytes,
                                  int maxSide = kMaxSide) const override;
    std::vector<uint8_t> EncodePng(const Texture& texture) const override;
    std::vector<uint8_t> EncodeJpeg(const Texture& texture, int quality) const override;
};

}  // namespace velmora::sdl
