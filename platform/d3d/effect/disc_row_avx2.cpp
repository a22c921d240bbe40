// The disc's row loop in AVX2, eight pixels at a time; its code runs only
// on a CPU that reports AVX2.

#define VELMORA_DISC_ROW_TARGET [[gnu::target("avx2")]]
#include "platform/d3d/effect/disc_row_kernel.h"

namespace d3d::fx {

DiscRowLoop storedDiscRowAvx2(bool constantW) { return storedDiscRow<Avx2Lanes>(constantW); }

BlendedDiscRow blendedDiscRowAvx2(bool alphaTest) {
    return alphaTest ? blendedDiscRow<Avx2Lanes, true> : blendedDiscRow<Avx2Lanes, false>;
}

}  // namespace d3d::fx
