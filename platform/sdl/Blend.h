// Our own copies of textures onto the software target, in place of SDL's one-pixel-a-step blits.
// Each kernel gives, byte for byte, what SDL's software blit of the same case gives, so pictures
// do not change; the work is done 4 or 8 pixels a step where the processor can. Pixels are 32-bit
// A8R8G8B8 words; a target of X8R8G8B8 has the same layout and ignores the top byte.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora::sdl::blend {

// Every way a row can be done on this build; the test holds each to the scalar one.
enum class Path { Scalar, Sse2, Avx2 };
const char* Name(Path p);

struct Kernels {
    // Straight alpha over the target (SDL's pixel-alpha blend: >> 8, alpha 0 and 255 exact).
    void (*over)(uint32_t* dst, const uint32_t* src, int n);
    // The same with the texture's colour and alpha modulation (mod: A8R8G8B8, not all 255):
    // SDL's modulated blend, every step divided by 255.
    void (*overModulated)(uint32_t* dst, const uint32_t* src, int n, uint32_t mod);
    // A translucent colour over the target (SDL's blended fill): each byte becomes
    // byte * (255 - alpha) / 255 + add's byte, add being the colour premultiplied, alpha in A.
    void (*fill)(uint32_t* dst, int n, uint32_t inva, uint32_t add);
};

// The paths this processor can run, the scalar one first.
std::vector<Path> Available();
const Kernels& KernelsFor(Path p);
// The fastest available path, chosen once.
const Kernels& Best();

// One row; a plain copy needs no kernel.
void Copy(uint32_t* dst, const uint32_t* src, int n);

}  // namespace velmora::sdl::blend
