// The disc's row loop on the SSE2 baseline, which every x86-64 CPU has.

#define VELMORA_DISC_ROW_TARGET
#include "platform/d3d/effect/disc_row_kernel.h"

namespace d3d::fx {

DiscRowLoop storedDiscRowSse2(bool constantW) { return storedDiscRow<Sse2Lanes>(constantW); }

BlendedDiscRow blendedDiscRowSse2(bool alphaTest) {
    return alphaTest ? blendedDiscRow<Sse2Lanes, true> : blendedDiscRow<Sse2Lanes, false>;
}

}  // namespace d3d::fx
