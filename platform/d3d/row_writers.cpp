#include "platform/d3d/row_writers.h"

#include <algorithm>

#include "platform/d3d/cpu_features.h"

namespace d3d {
namespace {

void storeColors(const FragmentState&, const std::uint32_t* colours, std::uint32_t* target, int count) {
    std::copy(colours, colours + count, target);
}

void testAndBlend(const FragmentState& state, const std::uint32_t* colours, std::uint32_t* target, int count) {
    for (int i = 0; i < count; ++i) {
        const std::uint32_t src = colours[i];
        if (state.alphaTest && !passes(state.alphaFunc, src >> 24, state.alphaRef)) continue;
        target[i] = state.blend ? blendColors(state, src, target[i]) : src;
    }
}

// (s * a + d * (255 - a) + 127) / 255 in integers: x / 255 for x up to
// 65152 is (x + 1 + (x >> 8)) >> 8, without a division.
inline std::uint32_t mixChannel(std::uint32_t s, std::uint32_t d, std::uint32_t a) {
    const std::uint32_t x = s * a + d * (255 - a) + 127;
    return (x + 1 + (x >> 8)) >> 8;
}

// SRCALPHA / INVSRCALPHA added, after an alpha test GREATEREQUAL reference
// when asked; branch-free so that the compiler runs it several pixels at a
// time. destAlpha is ORed into the target's alpha (0xFF000000 for X8R8G8B8).
template <bool kAlphaTest>
[[gnu::always_inline]] inline void blendSourceAlphaLoop(const std::uint32_t* colours, std::uint32_t* target, int count,
                                                         std::uint32_t reference, std::uint32_t destAlpha) {
    for (int i = 0; i < count; ++i) {
        const std::uint32_t s = colours[i], old = target[i], d = old | destAlpha;
        const std::uint32_t a = s >> 24;
        const std::uint32_t blended = mixChannel(a, d >> 24, a) << 24 | mixChannel(s >> 16 & 0xFF, d >> 16 & 0xFF, a) << 16 |
                                      mixChannel(s >> 8 & 0xFF, d >> 8 & 0xFF, a) << 8 | mixChannel(s & 0xFF, d & 0xFF, a);
        target[i] = !kAlphaTest || a >= reference ? blended : old;
    }
}

// Whole groups of 8 in place; the rest through a full group on the side,
// so that short rows (a dot is 14 pixels across) run vectorised too.
template <bool kAlphaTest>
[[gnu::always_inline]] inline void blendSourceAlpha(const FragmentState& state, const std::uint32_t* colours,
                                                    std::uint32_t* target, int count) {
    constexpr int kGroup = 8;
    const std::uint32_t destAlpha = state.targetHasAlpha ? 0u : 0xFF000000u;
    const int whole = count / kGroup * kGroup;
    blendSourceAlphaLoop<kAlphaTest>(colours, target, whole, state.alphaRef, destAlpha);
    if (whole == count) return;
    std::uint32_t src[kGroup] = {}, dest[kGroup] = {};
    for (int i = whole; i < count; ++i) src[i - whole] = colours[i], dest[i - whole] = target[i];
    blendSourceAlphaLoop<kAlphaTest>(src, dest, kGroup, state.alphaRef, destAlpha);
    for (int i = whole; i < count; ++i) target[i] = dest[i - whole];
}

template <bool kAlphaTest>
void blendSourceAlphaBaseline(const FragmentState& state, const std::uint32_t* colours, std::uint32_t* target,
                              int count) {
    blendSourceAlpha<kAlphaTest>(state, colours, target, count);
}

template <bool kAlphaTest>
[[gnu::target("avx2")]] void blendSourceAlphaAvx2(const FragmentState& state, const std::uint32_t* colours,
                                                  std::uint32_t* target, int count) {
    blendSourceAlpha<kAlphaTest>(state, colours, target, count);
}

bool blendsBySourceAlpha(const FragmentState& s) {
    return s.blend && s.srcBlend == D3DBLEND_SRCALPHA && s.destBlend == D3DBLEND_INVSRCALPHA &&
           s.blendOp == D3DBLENDOP_ADD;
}

}  // namespace

bool writesOnly(const FragmentState& state) { return !state.alphaTest && !state.blend; }

RowWriter chooseRowWriter(const FragmentState& state) {
    if (writesOnly(state)) return storeColors;
    if (blendsBySourceAlpha(state) && !state.alphaTest) {
        return useAvx2() ? blendSourceAlphaAvx2<false> : blendSourceAlphaBaseline<false>;
    }
    if (blendsBySourceAlpha(state) && state.alphaFunc == D3DCMP_GREATEREQUAL) {
        return useAvx2() ? blendSourceAlphaAvx2<true> : blendSourceAlphaBaseline<true>;
    }
    return testAndBlend;
}

}  // namespace d3d
