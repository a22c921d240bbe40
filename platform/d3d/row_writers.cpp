#include "platform/d3d/row_writers.h"

#include <algorithm>

#include "platform/d3d/cpu_features.h"

namespace d3d {
namespace {

void storeColors(const FragmentState&, const std::uint32_t* colours, std::uint32_t* target,
                 int count) {
    std::copy(colours, colours + count, target);
}

void testAndBlend(const FragmentState& state, const std::uint32_t* colours, std::uint32_t* target,
                  int count) {
    for (int i = 0; i < count; ++i) {
        const std::uint32_t src = colours[i];
        if (state.alphaTest && !passes(state.alphaFunc, src >> 24, state.alphaRef)) continue;
        target[i] = state.blend ? blendColors(state, src, target[i]) : src;
    }
}

template <bool kAlphaTest>
void blendFourSse2(const SourceAlphaBlend& blend, const std::uint32_t* colours,
                   std::uint32_t* target) {
    const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colours));
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(target));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target), blendFour<kAlphaTest>(blend, src, old));
}

// Up to eight pixels; lanes past count are neither read nor written.
template <bool kAlphaTest>
[[gnu::target("avx2")]] void blendEightAvx2(const SourceAlphaBlend& blend,
                                            const std::uint32_t* colours, std::uint32_t* target,
                                            int count) {
    const __m256i lanes =
        _mm256_cmpgt_epi32(_mm256_set1_epi32(count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i src = _mm256_maskload_epi32(reinterpret_cast<const int*>(colours), lanes);
    const __m256i old = _mm256_maskload_epi32(reinterpret_cast<const int*>(target), lanes);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(target), lanes,
                           blendEight<kAlphaTest>(blend, src, old));
}

SourceAlphaBlend blendParameters(const FragmentState& state) {
    return {state.alphaRef, state.targetHasAlpha ? 0u : 0xFF000000u, state.alphaTest};
}

// Whole groups in place; the rest through a group on the side, so that
// short rows (a dot is 14 pixels across) run as fast.
template <int kGroup, class Group>
[[gnu::always_inline]] inline void blendInGroups(const FragmentState& state,
                                                 const std::uint32_t* colours,
                                                 std::uint32_t* target, int count, Group group) {
    const SourceAlphaBlend blend = blendParameters(state);
    int i = 0;
    for (; i + kGroup <= count; i += kGroup) group(blend, colours + i, target + i);
    if (i == count) return;
    std::uint32_t src[kGroup] = {}, dest[kGroup] = {};
    for (int k = i; k < count; ++k) src[k - i] = colours[k], dest[k - i] = target[k];
    group(blend, src, dest);
    for (int k = i; k < count; ++k) target[k] = dest[k - i];
}

template <bool kAlphaTest>
void blendSourceAlphaBaseline(const FragmentState& state, const std::uint32_t* colours,
                              std::uint32_t* target, int count) {
    blendInGroups<4>(state, colours, target, count, blendFourSse2<kAlphaTest>);
}

template <bool kAlphaTest>
[[gnu::target("avx2")]] void blendSourceAlphaAvx2(const FragmentState& state,
                                                  const std::uint32_t* colours,
                                                  std::uint32_t* target, int count) {
    const SourceAlphaBlend blend = blendParameters(state);
    for (int i = 0; i < count; i += 8) {
        blendEightAvx2<kAlphaTest>(blend, colours + i, target + i, count - i);
    }
}

}  // namespace

std::optional<SourceAlphaBlend> sourceAlphaBlend(const FragmentState& s) {
    const bool bySourceAlpha = s.blend && s.srcBlend == D3DBLEND_SRCALPHA &&
                               s.destBlend == D3DBLEND_INVSRCALPHA && s.blendOp == D3DBLENDOP_ADD;
    if (!bySourceAlpha || (s.alphaTest && s.alphaFunc != D3DCMP_GREATEREQUAL)) return std::nullopt;
    return blendParameters(s);
}

bool writesOnly(const FragmentState& state) { return !state.alphaTest && !state.blend; }

RowWriter chooseRowWriter(const FragmentState& state) {
    if (writesOnly(state)) return storeColors;
    if (const auto blend = sourceAlphaBlend(state); blend && !blend->alphaTest) {
        return useAvx2() ? blendSourceAlphaAvx2<false> : blendSourceAlphaBaseline<false>;
    } else if (blend) {
        return useAvx2() ? blendSourceAlphaAvx2<true> : blendSourceAlphaBaseline<true>;
    }
    return testAndBlend;
}

}  // namespace d3d
