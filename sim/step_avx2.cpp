// SPDX-License-Identifier: MIT
// The step built for AVX2 CPUs; its code runs only on a CPU that reports AVX2.

#define VELMORA_LANES_TARGET [[gnu::target("avx2")]]
#include "sim/step_kernel.h"

namespace step {

template void stepWithLanes<simd::Avx2Lanes>(std::span<Particle>, std::span<const Spring>, float,
                                             float, SumsDistance);

}  // namespace step
