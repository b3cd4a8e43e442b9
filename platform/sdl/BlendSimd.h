// The vector kernels behind Blend.h, for Blend.cpp only.
#pragma once

#include "Blend.h"

namespace velmora::sdl::blend {

// Null where the build or the processor lacks the path (the scalar path is never here).
const Kernels* SimdKernels(Path p);
// The scalar kernels, for the pixels after the last whole vector.
void OverTail(uint32_t* dst, const uint32_t* src, int n);
void OverModulatedTail(uint32_t* dst, const uint32_t* src, int n, uint32_t mod);
void FillTail(uint32_t* dst, int n, uint32_t inva, uint32_t add);

}  // namespace velmora::sdl::blend
