// SPDX-License-Identifier: MIT
#pragma once

// The disc's row loop, written once over a lane type (simd_lanes.h) and
// included by the files that build it, each of which instantiates
// storedDiscRow and blendedDiscRow for its lane types (and first defines
// VELMORA_LANES_TARGET where they need it). The loop has internal linkage,
// so that the builds for different instruction sets stay apart. A last, partly covered group is
// blended whole where the target's memory allows (its lanes past the row keep their pixels) and
// goes through a group on the side where it does not: masked loads and
// stores are slow on some cores.

#include <cstdint>

#include "platform/d3d/effect/disc_row.h"
#include "platform/simd/simd_lanes.h"

namespace d3d::fx {
namespace {

template <class L, bool kConstantW, bool kBlend, bool kAlphaTest>
[[gnu::always_inline]] VELMORA_LANES_TARGET inline void discRowKernel(const DiscRow& row, int count,
                                                                      std::uint32_t* out) {
    using Floats = typename L::Floats;
    using Ints = typename L::Ints;
    constexpr int kLanes = L::kCount;
    const Floats zero = L::splat(0.0f), one = L::splat(1.0f), half = L::splat(0.5f),
                 two = L::splat(2.0f);
    const Floats perRim = L::splat(kPerRimWidth), byteScale = L::splat(255.0f);
    const Floats b0 = L::splat(row.base[0]), s0 = L::splat(row.step[0]);
    const Floats b1 = L::splat(row.base[1]), s1 = L::splat(row.step[1]);
    const Floats b2 = L::splat(row.base[2]), s2 = L::splat(row.step[2]);
    const Floats opacity = L::splat(row.opacity), droppedFrom = L::splat(row.droppedFrom);
    const Ints rgb = L::splat(static_cast<std::int32_t>(row.rgb)), laneIndex = L::laneIndex();
    const Floats constantW = L::div(one, L::add(b0, L::mul(s0, zero)));
    for (int i = 0; i < count; i += kLanes) {
        const Floats at = L::toFloats(L::add(L::splat(row.first + i), laneIndex));
        const Floats w = kConstantW ? constantW : L::div(one, L::add(b0, L::mul(s0, at)));
        const Floats u = L::mul(L::add(b1, L::mul(s1, at)), w);
        const Floats v = L::mul(L::add(b2, L::mul(s2, at)), w);
        const Floats du = L::mul(L::sub(u, half), two), dv = L::mul(L::sub(v, half), two);
        const Floats squared = L::add(L::mul(du, du), L::mul(dv, dv));
        // Every lane so far out that the alpha test drops it: the group is
        // left as it is.
        if (kAlphaTest && row.blend.reference > 0 && L::allAtLeast(squared, droppedFrom)) {
            continue;
        }
        const Floats radius = L::sqrt(squared);
        const Floats t = L::mul(L::sub(one, radius), perRim);
        // saturate: below 0 gives 0, above 1 gives 1, NaN stays.
        const Floats rim = L::zeroWhere(L::less(t, zero), L::select(L::less(one, t), one, t));
        const Floats alpha = L::mul(opacity, rim);
        // toByte: NaN and below gives 0, 1 and above gives 255.
        const Floats byte =
            L::keepWhere(L::greater(alpha, zero), L::select(L::less(alpha, one), alpha, one));
        Ints pixels =
            L::orBits(L::alphaByte(L::truncate(L::add(L::mul(byte, byteScale), half))), rgb);
        const bool whole = i + kLanes <= count;
        if (whole || (kBlend && row.targetEnd != nullptr && row.targetEnd - (out + i) >= kLanes)) {
            if constexpr (kBlend) {
                // Lanes past the row keep their pixels; selected in every
                // group, as whether a group is the row's last follows no
                // pattern: a branch on it would pay for branch misprediction.
                const Ints old = L::load(out + i);
                pixels = L::select(L::greater(L::splat(count - i), laneIndex),
                                   blendPixels<L, kAlphaTest>(row.blend, pixels, old), old);
            }
            L::store(out + i, pixels);
            continue;
        }
        std::uint32_t side[kLanes] = {};
        if constexpr (kBlend) {
            for (int k = 0; k < count - i; ++k) side[k] = out[i + k];
            pixels = blendPixels<L, kAlphaTest>(row.blend, pixels, L::load(side));
        }
        L::store(side, pixels);
        for (int k = 0; k < count - i; ++k) out[i + k] = side[k];
    }
}

template <class L, bool kAlphaTest>
VELMORA_LANES_TARGET void blendedRow(const BlendedRowLoop& loop, const VaryingRow& row, int first,
                                     int count, std::uint32_t* target) {
    const DiscRow disc{row.base,  row.step,   first,          loop.value,
                       loop.word, loop.blend, loop.targetEnd, loop.secondValue};
    if (row.step[0] == 0.0f) {
        discRowKernel<L, true, true, kAlphaTest>(disc, count, target);
    } else {
        discRowKernel<L, false, true, kAlphaTest>(disc, count, target);
    }
}

}  // namespace

template <class L>
DiscRowLoop storedDiscRow(bool constantW) {
    return constantW ? discRowKernel<L, true, false, false> : discRowKernel<L, false, false, false>;
}

template <class L>
BlendedDiscRow blendedDiscRow(bool alphaTest) {
    return alphaTest ? blendedRow<L, true> : blendedRow<L, false>;
}

}  // namespace d3d::fx
