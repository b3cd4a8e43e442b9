/*
 * Runs the sprite check on a resource root and turns each returned problem into a test failure,
 * then aims it at two wrong roots, where finding nothing must itself count as a problem.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/engine/Resources.h"
#include "platform/sdl/SdlResourceCheck.h"

namespace velmora::sdl {
namespace {

TEST(ResourceCheckTest, EverySpritePngDecodesAtItsSize) {
    const char* env = std::getenv("VELMORA_RESOURCES");
    engine::Resources::SetRoot(env ? env : VELMORA_SOURCE_DIR "/resources");
    for (const std::string& problem : CheckSprites())
        ADD_FAILURE() << problem;
}

TEST(ResourceCheckTest, AWrongRootFailsInsteadOfPassingEmpty) {
    for (const char* root : {VELMORA_SOURCE_DIR, VELMORA_SOURCE_DIR "/no-such-folder"}) {
        engine::Resources::SetRoot(root);
        std::vector<std::string> problems = CheckSprites();
        ASSERT_EQ(problems.size(), 1u) << root;
        EXPECT_NE(problems[0].find("is this the resource root"), std::string::npos) << problems[0];
    }
    // The root outlives this test, so a valid one goes back in.
    engine::Resources::SetRoot(VELMORA_SOURCE_DIR "/resources");
}

}  // namespace
}  // namespace velmora::sdl
