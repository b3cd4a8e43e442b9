#include "SdlResourceCheck.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/engine/Resources.h"

namespace velmora::sdl {

std::vector<std::string> CheckSprites() {
    std::vector<std::string> problems;
    for (const std::string& path : engine::Resources::ListSprites()) {
        engine::SpritePtr sprite = engine::Resources::LoadSprite(path);
        if (!sprite) {
            problems.push_back(path + ": no sprite");
            continue;
        }
        SDL_Surface* s = IMG_Load(sprite->file.c_str());
        if (!s) {
            problems.push_back(path + ": " + IMG_GetError());
            continue;
        }
        if (s->w != sprite->pixelWidth() || s->h != sprite->pixelHeight())
            problems.push_back(path + ": file is " + std::to_string(s->w) + "x" +
                               std::to_string(s->h) + ", sprite says " +
                               std::to_string(sprite->pixelWidth()) + "x" +
                               std::to_string(sprite->pixelHeight()));
        SDL_FreeSurface(s);
    }
    return problems;
}

}  // namespace velmora::sdl
