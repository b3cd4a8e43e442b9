#include "Random.h"

#include <utility>

namespace engine {

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

Random* g_shared = nullptr;
}  // namespace

void Random::Seed(uint64_t seed) {
    for (auto& s : s_)
        s = SplitMix(seed);
}

// xoshiro256**
uint64_t Random::NextU64() {
    uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

int Random::Range(int a, int b) {
    if (b < a) std::swap(a, b);
    uint64_t span = uint64_t(int64_t(b) - int64_t(a)) + 1;
    // Lemire's multiply-and-reject: the rejected low products are exactly the biased ones.
    unsigned __int128 m = (unsigned __int128)NextU64() * span;
    uint64_t low = uint64_t(m);
    if (low < span) {
        uint64_t threshold = (0 - span) % span;
        while (low < threshold) {
            m = (unsigned __int128)NextU64() * span;
            low = uint64_t(m);
        }
    }
    return int(int64_t(a) + int64_t(m >> 64));
}

float Random::Value() {
    return float(NextU64() >> 40) / float(1ULL << 24);
}

Random& Random::Shared() {
    static Random builtIn;
    return g_shared ? *g_shared : builtIn;
}

void Random::SetShared(Random* r) {
    g_shared = r;
}

}  // namespace engine
