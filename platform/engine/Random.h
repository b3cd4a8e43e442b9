// The one shared uniform generator. Range(a, b) includes both ends and has no modulo bias.
// A seed replays a session; a test may install a generator of its own.
#pragma once

#include <cstdint>
#include <utility>

namespace engine {

// xoshiro256**, all inline so a tight loop (the simulation) pays no call per draw. Jump() moves
// 2^128 draws ahead: the start of a stream that never meets this one.
class Xoshiro256 final {
  public:
    explicit Xoshiro256(uint64_t seed = 0x5eed5eedULL) { Seed(seed); }

    void Seed(uint64_t seed) {
        for (auto& s : s_)
            s = SplitMix(seed);
    }

    uint64_t NextU64() {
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

    int Range(int a, int b) {
        if (b < a) std::swap(a, b);
        uint64_t span = uint64_t(int64_t(b) - int64_t(a)) + 1;
        // Lemire's multiply-and-reject: the rejected low products are exactly the biased ones.
        unsigned __int128 m = (unsigned __int128)NextU64() * span;
        uint64_t low = uint64_t(m);
        if (low < span) [[unlikely]] {
            uint64_t threshold = (0 - span) % span;
            while (low < threshold) {
                m = (unsigned __int128)NextU64() * span;
                low = uint64_t(m);
            }
        }
        return int(int64_t(a) + int64_t(m >> 64));
    }

    void Jump() {
        static constexpr uint64_t kJump[] = {0x180ec6d33cfd0abaULL, 0xd5a61266f0c9392cULL,
                                             0xa9582618e03fc9aaULL, 0x39abdc4529b1661cULL};
        uint64_t t[4] = {0, 0, 0, 0};
        for (uint64_t word : kJump)
            for (int b = 0; b < 64; ++b) {
                if (word & (uint64_t(1) << b))
                    for (int i = 0; i < 4; ++i)
                        t[i] ^= s_[i];
                NextU64();
            }
        for (int i = 0; i < 4; ++i)
            s_[i] = t[i];
    }

  private:
    static uint64_t SplitMix(uint64_t& x) {
        uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    uint64_t s_[4];
};

class Random {
  public:
    explicit Random(uint64_t seed = 0x5eed5eedULL) : gen_(seed) {}
    virtual ~Random() = default;

    void Seed(uint64_t seed) { gen_.Seed(seed); }
    uint64_t NextU64() { return gen_.NextU64(); }
    virtual int Range(int a, int b);
    float Value();  // 0 <= v < 1

    static Random& Shared();
    // Replaces the shared generator (not owned); nullptr restores the built-in one.
    static void SetShared(Random* r);
    static Random* Installed();  // what SetShared put in, or nullptr

  private:
    Xoshiro256 gen_;
};

}  // namespace engine
