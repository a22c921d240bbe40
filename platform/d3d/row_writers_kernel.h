// SPDX-License-Identifier: MIT
#pragma once

// The source-alpha row writer, written once over a lane type and included
// by the files that build it, each of which instantiates sourceAlphaWriter
// for its lane types (and first defines VELMORA_LANES_TARGET where they
// need it). The loop has internal linkage, so that the builds for different
// instruction sets stay apart.

#include <cstdint>

#include "platform/d3d/row_writers.h"
#include "platform/simd/simd_lanes.h"

namespace d3d {

inline SourceAlphaBlend blendParameters(const FragmentState& state) {
    return {state.alphaRef, state.targetHasAlpha ? 0u : 0xFF000000u, state.alphaTest};
}

namespace {

// Whole groups in place; the rest through a group on the side, so that
// short rows (a dot is 14 pixels across) run as fast, with no masked loads
// and stores (slow on some cores).
template <class L, bool kAlphaTest>
VELMORA_LANES_TARGET void blendSourceAlpha(const FragmentState& state, const std::uint32_t* colours,
                                           std::uint32_t* target, int count) {
    constexpr int kGroup = L::kCount;
    const SourceAlphaBlend blend = blendParameters(state);
    int i = 0;
    for (; i + kGroup <= count; i += kGroup) {
        L::store(target + i,
                 blendPixels<L, kAlphaTest>(blend, L::load(colours + i), L::load(target + i)));
    }
    if (i == count) return;
    std::uint32_t src[kGroup] = {}, dest[kGroup] = {};
    for (int k = i; k < count; ++k) src[k - i] = colours[k], dest[k - i] = target[k];
    L::store(dest, blendPixels<L, kAlphaTest>(blend, L::load(src), L::load(dest)));
    for (int k = i; k < count; ++k) target[k] = dest[k - i];
}

}  // namespace

template <class L>
RowWriter sourceAlphaWriter(bool alphaTest) {
    return alphaTest ? blendSourceAlpha<L, true> : blendSourceAlpha<L, false>;
}

}  // namespace d3d
