// SPDX-License-Identifier: MIT
// The disc's row loop in AVX2, eight pixels at a time; its code runs only
// on a CPU that reports AVX2.

#define VELMORA_LANES_TARGET [[gnu::target("avx2")]]
#include "platform/d3d/effect/disc_row_kernel.h"

namespace d3d::fx {

template DiscRowLoop storedDiscRow<simd::Avx2Lanes>(bool);
template BlendedDiscRow blendedDiscRow<simd::Avx2Lanes>(bool);

}  // namespace d3d::fx
