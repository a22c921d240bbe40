// SPDX-License-Identifier: MIT
// The source-alpha row writer in AVX2, eight pixels at a time; its code
// runs only on a CPU that reports AVX2.

#define VELMORA_LANES_TARGET [[gnu::target("avx2")]]
#include "platform/d3d/row_writers_kernel.h"

namespace d3d {

template RowWriter sourceAlphaWriter<simd::Avx2Lanes>(bool);

}  // namespace d3d
