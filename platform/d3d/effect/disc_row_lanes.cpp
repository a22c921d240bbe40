// SPDX-License-Identifier: MIT
// The disc's row loop over the lane types every CPU of its architecture
// runs: the plain scalar one, and SSE2 on x86-64 or NEON on AArch64.

#include "platform/d3d/effect/disc_row_kernel.h"

namespace d3d::fx {

template DiscRowLoop storedDiscRow<simd::ScalarLanes>(bool);
template BlendedDiscRow blendedDiscRow<simd::ScalarLanes>(bool);
#if defined(__x86_64__)
template DiscRowLoop storedDiscRow<simd::Sse2Lanes>(bool);
template BlendedDiscRow blendedDiscRow<simd::Sse2Lanes>(bool);
#elif defined(__aarch64__)
template DiscRowLoop storedDiscRow<simd::NeonLanes>(bool);
template BlendedDiscRow blendedDiscRow<simd::NeonLanes>(bool);
#elif defined(__wasm_simd128__)
template DiscRowLoop storedDiscRow<simd::Simd128Lanes>(bool);
template BlendedDiscRow blendedDiscRow<simd::Simd128Lanes>(bool);
#endif

}  // namespace d3d::fx
