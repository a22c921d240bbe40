// SPDX-License-Identifier: MIT
#pragma once

// Colours blended SRCALPHA / INVSRCALPHA with BLENDOP_ADD, after an alpha
// test GREATEREQUAL reference when asked: the blend particles are drawn
// with, done a group of pixels at a time over a lane type (simd_lanes.h).
// Each channel is (s * a + d * (255 - a) + 127) / 255, which never leaves
// 16 bits; x / 255 for such x is (x + 1 + (x >> 8)) >> 8, so no division.
// destAlpha is ORed into the target's alpha as it is read (0xFF000000 for
// X8R8G8B8); a pixel that fails the test keeps its bits.

#include <cstdint>

#include "platform/simd/simd_lanes.h"

namespace d3d {

struct SourceAlphaBlend {
    std::uint32_t reference;
    std::uint32_t destAlpha;
    bool alphaTest;
};

namespace {

// Half a group's channels as 16-bit words, blended.
template <class L>
[[gnu::always_inline]] VELMORA_LANES_TARGET inline typename L::Words blendWords(
    typename L::Words s, typename L::Words d) {
    const typename L::Words a = L::alphaWords(s);
    const typename L::Words x = L::addWords(
        L::addWords(L::mulWords(s, a), L::mulWords(d, L::subWords(L::splatWords(255), a))),
        L::splatWords(127));
    return L::template shiftWordsRight<8>(
        L::addWords(L::addWords(x, L::splatWords(1)), L::template shiftWordsRight<8>(x)));
}

// A group of source colours over the target pixels old.
template <class L, bool kAlphaTest>
[[gnu::always_inline]] VELMORA_LANES_TARGET inline typename L::Ints blendPixels(
    const SourceAlphaBlend& blend, typename L::Ints src, typename L::Ints old) {
    const typename L::Ints dest =
        L::orBits(old, L::splat(static_cast<std::int32_t>(blend.destAlpha)));
    const typename L::Ints out = L::narrow(blendWords<L>(L::widenLow(src), L::widenLow(dest)),
                                           blendWords<L>(L::widenHigh(src), L::widenHigh(dest)));
    if (!kAlphaTest) return out;
    // Signed: the reference is 0..255, and 0 - 1 keeps every pixel.
    const typename L::Ints kept =
        L::greater(L::alphaValue(src), L::splat(static_cast<std::int32_t>(blend.reference) - 1));
    return L::select(kept, out, old);
}

}  // namespace
}  // namespace d3d
