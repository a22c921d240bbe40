// SPDX-License-Identifier: MIT
#pragma once

// One row of the particle disc, several pixels at a time, each lane doing
// exactly the float operations of the disc's per-pixel shade and of toByte;
// the loops that blend also blend the row into the target. One loop
// (disc_row_kernel.h) is built for every lane type: the baseline ones in
// disc_row_lanes.cpp, AVX2 in disc_row_avx2.cpp.

#include <cstdint>

#include "platform/d3d/effect/sprite_stages.h"
#include "platform/d3d/source_alpha_blend.h"
#include "platform/d3d/stage.h"

namespace d3d::fx {

// The rim is a quarter of the radius wide: dividing by a power of two is
// multiplying by its inverse, to the last bit.
inline constexpr float kPerRimWidth = 1.0f / (1.0f - kSpriteOpaqueRadius);
static_assert(1.0f - kSpriteOpaqueRadius == 0.25f && kPerRimWidth == 4.0f);

// On a billboard 1/w is the same at every corner, so its step is zero and
// w is worked out once (exactly what each pixel would get).
struct DiscRow {
    const float* base;  // 1/w, u/w, v/w at the row's pixel 0
    const float* step;  // their change from one pixel to the next
    int first;          // the row's pixel that out[0] is
    float opacity;
    std::uint32_t rgb;
    SourceAlphaBlend blend;          // read by the loops that blend
    const std::uint32_t* targetEnd;  // see BlendedRowLoop; null: none known
    float droppedFrom;               // with an alpha test, reference above 0: droppedFromSquared()
};

// The squared distance from the centre, as a pixel's lanes work it out, at
// and past which the pixel's alpha byte is below the reference (1 or more),
// so that the alpha test drops it. Alpha is at most 4 (1 - radius), which at
// radius 1 - (reference - 1) / 1020 is (reference - 1) / 255: half a step
// short of rounding to the reference, more than the floats' rounding moves.
inline float droppedFromSquared(std::uint32_t reference) {
    const float radius = 1.0f - static_cast<float>(reference - 1) / 1020.0f + 1e-5f;
    return radius * radius;
}

// Pixels row.first .. row.first + count - 1 into out, stored or blended.
using DiscRowLoop = void (*)(const DiscRow& row, int count, std::uint32_t* out);

// The loop that stores the row over lane type L, for a row whose step of
// 1/w is zero or not.
template <class L>
DiscRowLoop storedDiscRow(bool constantW);

// The loops that blend, as a BlendedRowLoop runs them: the opacity in its
// value, the colour in its word (alpha 0), droppedFromSquared() of the
// alpha test's reference in its second value (0 without an alpha test).
using BlendedDiscRow = decltype(BlendedRowLoop::run);
template <class L>
BlendedDiscRow blendedDiscRow(bool alphaTest);

}  // namespace d3d::fx
