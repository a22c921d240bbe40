// SPDX-License-Identifier: MIT
#pragma once

// The overlay's source-over row, written once over a lane type and included
// by the files that build it, each of which instantiates blendOverlayRow for
// its lane types (and first defines VELMORA_LANES_TARGET where they need it).

#include <cstdint>

#include "platform/d3d/overlay.h"
#include "platform/simd/simd_lanes.h"

namespace d3d {

using OverlayRowBlend = void (*)(std::uint32_t* row, const std::uint32_t* source, int width);

namespace {

// Half a group's channels: source + back * (255 - source alpha) / 255,
// rounded as sourceOver rounds. back * keep + 128 stays below 2^16 and the
// shifts are logical, so the words never wrap; narrowing saturates the sum
// at 255, which is sourceOver's min.
template <class L>
[[gnu::always_inline]] VELMORA_LANES_TARGET inline typename L::Words sourceOverWords(
    typename L::Words source, typename L::Words back) {
    const typename L::Words keep = L::subWords(L::splatWords(255), L::alphaWords(source));
    const typename L::Words product = L::addWords(L::mulWords(back, keep), L::splatWords(128));
    const typename L::Words scaled = L::template shiftWordsRight<8>(
        L::addWords(product, L::template shiftWordsRight<8>(product)));
    return L::addWords(source, scaled);
}

template <class L>
VELMORA_LANES_TARGET void blendOverlayRowOver(std::uint32_t* row, const std::uint32_t* source,
                                              int width) {
    int x = 0;
    for (; x + L::kCount <= width; x += L::kCount) {
        const typename L::Ints s = L::load(source + x), b = L::load(row + x);
        L::store(row + x, L::narrow(sourceOverWords<L>(L::widenLow(s), L::widenLow(b)),
                                    sourceOverWords<L>(L::widenHigh(s), L::widenHigh(b))));
    }
    for (; x < width; ++x) row[x] = sourceOver(source[x], row[x]);
}

}  // namespace

template <class L>
OverlayRowBlend overlayRowBlend() {
    return blendOverlayRowOver<L>;
}

}  // namespace d3d
