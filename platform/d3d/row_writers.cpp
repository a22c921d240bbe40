#include "platform/d3d/row_writers.h"

#include <immintrin.h>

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

// SRCALPHA / INVSRCALPHA added, after an alpha test GREATEREQUAL reference
// when asked. Each channel is (s * a + d * (255 - a) + 127) / 255, which
// never leaves 16 bits; x / 255 for such x is (x + 1 + (x >> 8)) >> 8, so
// no division. destAlpha is ORed into the target's alpha as it is read
// (0xFF000000 for X8R8G8B8); a pixel that fails the test keeps its bits.
struct SourceAlphaBlend {
    std::uint32_t reference;
    std::uint32_t destAlpha;
};

// Two pixels' channels as eight 16-bit lanes, blended.
inline __m128i blendChannels(__m128i s, __m128i d) {
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);  // each pixel's alpha
    const __m128i x = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s, a),
                                                  _mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(255), a))),
                                    _mm_set1_epi16(127));
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

template <bool kAlphaTest>
void blendFourSse2(const SourceAlphaBlend& blend, const std::uint32_t* colours, std::uint32_t* target) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colours));
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(target));
    const __m128i dest = _mm_or_si128(old, _mm_set1_epi32(static_cast<int>(blend.destAlpha)));
    const __m128i low = blendChannels(_mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(dest, zero));
    const __m128i high = blendChannels(_mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(dest, zero));
    __m128i out = _mm_packus_epi16(low, high);
    if (kAlphaTest) {
        const __m128i kept = _mm_cmpgt_epi32(_mm_srli_epi32(src, 24), _mm_set1_epi32(static_cast<int>(blend.reference) - 1));
        out = _mm_or_si128(_mm_and_si128(kept, out), _mm_andnot_si128(kept, old));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target), out);
}

[[gnu::target("avx2")]] inline __m256i blendChannels(__m256i s, __m256i d) {
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
    const __m256i x = _mm256_add_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(s, a), _mm256_mullo_epi16(d, _mm256_sub_epi16(_mm256_set1_epi16(255), a))),
        _mm256_set1_epi16(127));
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, _mm256_set1_epi16(1)), _mm256_srli_epi16(x, 8)), 8);
}

// Up to eight pixels; lanes past count are neither read nor written.
template <bool kAlphaTest>
[[gnu::target("avx2")]] void blendEightAvx2(const SourceAlphaBlend& blend, const std::uint32_t* colours,
                                             std::uint32_t* target, int count) {
    const __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i src = _mm256_maskload_epi32(reinterpret_cast<const int*>(colours), lanes);
    const __m256i old = _mm256_maskload_epi32(reinterpret_cast<const int*>(target), lanes);
    const __m256i dest = _mm256_or_si256(old, _mm256_set1_epi32(static_cast<int>(blend.destAlpha)));
    const __m256i low = blendChannels(_mm256_unpacklo_epi8(src, zero), _mm256_unpacklo_epi8(dest, zero));
    const __m256i high = blendChannels(_mm256_unpackhi_epi8(src, zero), _mm256_unpackhi_epi8(dest, zero));
    __m256i out = _mm256_packus_epi16(low, high);  // per 128-bit half, as the unpacks: order kept
    if (kAlphaTest) {
        const __m256i kept =
            _mm256_cmpgt_epi32(_mm256_srli_epi32(src, 24), _mm256_set1_epi32(static_cast<int>(blend.reference) - 1));
        out = _mm256_blendv_epi8(old, out, kept);
    }
    _mm256_maskstore_epi32(reinterpret_cast<int*>(target), lanes, out);
}

SourceAlphaBlend sourceAlphaBlend(const FragmentState& state) {
    return {state.alphaRef, state.targetHasAlpha ? 0u : 0xFF000000u};
}

// Whole groups in place; the rest through a group on the side, so that
// short rows (a dot is 14 pixels across) run as fast.
template <int kGroup, class Group>
[[gnu::always_inline]] inline void blendInGroups(const FragmentState& state, const std::uint32_t* colours,
                                                 std::uint32_t* target, int count, Group group) {
    const SourceAlphaBlend blend = sourceAlphaBlend(state);
    int i = 0;
    for (; i + kGroup <= count; i += kGroup) group(blend, colours + i, target + i);
    if (i == count) return;
    std::uint32_t src[kGroup] = {}, dest[kGroup] = {};
    for (int k = i; k < count; ++k) src[k - i] = colours[k], dest[k - i] = target[k];
    group(blend, src, dest);
    for (int k = i; k < count; ++k) target[k] = dest[k - i];
}

template <bool kAlphaTest>
void blendSourceAlphaBaseline(const FragmentState& state, const std::uint32_t* colours, std::uint32_t* target,
                              int count) {
    blendInGroups<4>(state, colours, target, count, blendFourSse2<kAlphaTest>);
}

template <bool kAlphaTest>
[[gnu::target("avx2")]] void blendSourceAlphaAvx2(const FragmentState& state, const std::uint32_t* colours,
                                                  std::uint32_t* target, int count) {
    const SourceAlphaBlend blend = sourceAlphaBlend(state);
    for (int i = 0; i < count; i += 8) blendEightAvx2<kAlphaTest>(blend, colours + i, target + i, count - i);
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
