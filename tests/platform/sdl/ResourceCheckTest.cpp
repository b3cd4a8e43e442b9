#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/engine/Resources.h"
#include "platform/sdl/SdlResourceCheck.h"

namespace velmora::sdl {
namespace {

TEST(ResourceCheckTest, EverySpritePngDecodesAtItsSize) {
    const char* env = std::getenv("VELMORA_RESOURCES");
    engine::Resources::SetRoot(env ? env : VELMORA_SOURCE_DIR "/resources");
    if (engine::Resources::ListSprites().empty()) GTEST_SKIP() << "no art committed yet";
    for (const std::string& problem : CheckSprites())
        ADD_FAILURE() << problem;
}

}  // namespace
}  // namespace velmora::sdl
