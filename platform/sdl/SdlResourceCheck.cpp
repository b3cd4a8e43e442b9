/*
 * Lists the engine's sprites, loads each one, decodes its image file afresh with SDL_image and
 * compares the two sizes, gathering a line of text for each problem. A sprite that fails does not
 * stop the run: the loop notes it and goes on to the next, so one call reports them all.
 */
#include "SdlResourceCheck.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/engine/Resources.h"

namespace velmora::sdl {

std::vector<std::string> CheckSprites() {
    std::vector<std::string> problems;
    std::vector<std::string> sprites = engine::Resources::ListSprites();
    // No art at all is a root that points elsewhere, not art that passes.
    if (sprites.empty())
        problems.push_back(engine::Resources::Root() +
                           ": no sprites under Images/; is this the resource root?");
    for (const std::string& path : sprites) {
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
        // Reached only with a decoded surface: both failures above continue before there is one to
        // free.
        SDL_FreeSurface(s);
    }
    return problems;
}

}  // namespace velmora::sdl
