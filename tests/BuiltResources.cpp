// Tests draw the source tree's art; what the build makes (catalogues, subset fonts) is in the
// build folder, which no installed program may name.
#include "platform/engine/Resources.h"

namespace {
const bool kBuiltFallback = (engine::Resources::SetBuiltFallback(VELMORA_BUILT_RESOURCES), true);
}  // namespace
