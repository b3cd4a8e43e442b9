/*
 * Hands out the process-wide UTC clock: the installed one, or a shared system clock when none is
 * set.
 */
#include "UtcClock.h"

namespace engine {

namespace {
UtcClock* g_clock = nullptr;
}

UtcClock& UtcClock::Current() {
    static SystemUtcClock system;
    return g_clock ? *g_clock : system;
}

void UtcClock::SetCurrent(UtcClock* clock) {
    g_clock = clock;
}

UtcClock* UtcClock::Installed() {
    return g_clock;
}

}  // namespace engine
