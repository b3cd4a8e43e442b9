// The one shared uniform generator. Range(a, b) includes both ends and has no modulo bias.
// A seed replays a session; a test may install a generator of its own.
#pragma once

#include <cstdint>

namespace engine {

class Random {
  public:
    explicit Random(uint64_t seed = 0x5eed5eedULL) { Seed(seed); }
    virtual ~Random() = default;

    void Seed(uint64_t seed);
    uint64_t NextU64();
    virtual int Range(int a, int b);
    float Value();  // 0 <= v < 1

    static Random& Shared();
    // Replaces the shared generator (not owned); nullptr restores the built-in one.
    static void SetShared(Random* r);

  private:
    uint64_t s_[4];
};

}  // namespace engine
