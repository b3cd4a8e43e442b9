// The start the scene tests share: headless, their own data directory, the source tree's
// resources, a fixed seed and UTC time.
#pragma once

#include <string>

#include "app/Options.h"

namespace velmora::app {

inline Options TestOptions(const std::string& dataDir) {
    Options o;
    o.headless = true;
    o.dataDir = dataDir;
    o.resources = VELMORA_SOURCE_DIR "/resources";
    o.seed = 7;
    o.utc = "2026-12-23T04:35:23Z";
    return o;
}

}  // namespace velmora::app
