/*
 * Hands the flush to the page's own hook; a page without one skips it.
 */
#include "Storage.h"

#include <emscripten.h>

EM_JS(void, velmora_flush_saves, (), {
    if (Module.velmoraFlush) Module.velmoraFlush();
});

namespace velmora::browser {

void FlushSaves() {
    velmora_flush_saves();
}

}  // namespace velmora::browser
