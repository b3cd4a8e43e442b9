// The running fingerprint of what a frame draws (see DrawSignature.h).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace engine {

struct DrawHash {
    uint64_t h = 1469598103934665603ull;

    // A word at a time: the fingerprint is taken every frame, texts included. Each step is
    // invertible, so a change in any one field always changes the result.
    void Word(uint64_t w) {
        h = (h ^ w) * 1099511628211ull;
        h ^= h >> 29;
    }
    void Bytes(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (; n >= 8; b += 8, n -= 8) {
            uint64_t w;
            std::memcpy(&w, b, 8);
            Word(w);
        }
        if (n) {
            uint64_t w = 0;
            std::memcpy(&w, b, n);
            Word(w ^ uint64_t(n) << 59);
        }
    }
    template <class T>
    void Add(const T& v) {
        Bytes(&v, sizeof v);
    }
    void Add(const std::string& s) {
        Word(s.size());
        Bytes(s.data(), s.size());
    }
};

}  // namespace engine
