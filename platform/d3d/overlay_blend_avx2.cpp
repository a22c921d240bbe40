// SPDX-License-Identifier: MIT
// The overlay's row blend in AVX2, eight pixels at a time; its code runs
// only on a CPU that reports AVX2.

#define VELMORA_LANES_TARGET [[gnu::target("avx2")]]
#include "platform/d3d/overlay_blend_kernel.h"

namespace d3d {

template OverlayRowBlend overlayRowBlend<simd::Avx2Lanes>();

}  // namespace d3d
