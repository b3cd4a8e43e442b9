/*
 * Forwards draws to the inline generator and holds the pointer that can replace the shared one.
 */
#include "Random.h"

namespace engine {

namespace {
Random* g_shared = nullptr;
}  // namespace

int Random::Range(int a, int b) {
    return gen_.Range(a, b);
}

float Random::Value() {
    // A float holds 24 bits exactly, so the largest result is 1 - 2^-24.
    return float(NextU64() >> 40) / float(1ULL << 24);
}

Random& Random::Shared() {
    static Random builtIn;
    return g_shared ? *g_shared : builtIn;
}

void Random::SetShared(Random* r) {
    g_shared = r;
}

Random* Random::Installed() {
    return g_shared;
}

}  // namespace engine
