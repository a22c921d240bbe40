#pragma once

// Colours blended SRCALPHA / INVSRCALPHA with BLENDOP_ADD, after an alpha
// test GREATEREQUAL reference when asked: the blend particles are drawn
// with, done several pixels at a time. Each channel is
// (s * a + d * (255 - a) + 127) / 255, which never leaves 16 bits; x / 255
// for such x is (x + 1 + (x >> 8)) >> 8, so no division. destAlpha is ORed
// into the target's alpha as it is read (0xFF000000 for X8R8G8B8); a pixel
// that fails the test keeps its bits.

#include <immintrin.h>

#include <cstdint>

namespace d3d {

struct SourceAlphaBlend {
    std::uint32_t reference;
    std::uint32_t destAlpha;
    bool alphaTest;
};

// Two pixels' channels as eight 16-bit lanes, blended.
inline __m128i blendChannels(__m128i s, __m128i d) {
    // Each pixel's alpha.
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    const __m128i x =
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s, a),
                                    _mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(255), a))),
                      _mm_set1_epi16(127));
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)),
                          8);
}

// Four source colours over the four target pixels old.
template <bool kAlphaTest>
inline __m128i blendFour(const SourceAlphaBlend& blend, __m128i src, __m128i old) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i dest = _mm_or_si128(old, _mm_set1_epi32(static_cast<int>(blend.destAlpha)));
    const __m128i low = blendChannels(_mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(dest, zero));
    const __m128i high = blendChannels(_mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(dest, zero));
    __m128i out = _mm_packus_epi16(low, high);
    if (kAlphaTest) {
        const __m128i kept = _mm_cmpgt_epi32(_mm_srli_epi32(src, 24),
                                             _mm_set1_epi32(static_cast<int>(blend.reference) - 1));
        out = _mm_or_si128(_mm_and_si128(kept, out), _mm_andnot_si128(kept, old));
    }
    return out;
}

[[gnu::target("avx2")]] inline __m256i blendChannels(__m256i s, __m256i d) {
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
    const __m256i x = _mm256_add_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(s, a),
                         _mm256_mullo_epi16(d, _mm256_sub_epi16(_mm256_set1_epi16(255), a))),
        _mm256_set1_epi16(127));
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(x, _mm256_set1_epi16(1)), _mm256_srli_epi16(x, 8)), 8);
}

// Eight source colours over the eight target pixels old.
template <bool kAlphaTest>
[[gnu::target("avx2")]] inline __m256i blendEight(const SourceAlphaBlend& blend, __m256i src,
                                                  __m256i old) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i dest = _mm256_or_si256(old, _mm256_set1_epi32(static_cast<int>(blend.destAlpha)));
    const __m256i low =
        blendChannels(_mm256_unpacklo_epi8(src, zero), _mm256_unpacklo_epi8(dest, zero));
    const __m256i high =
        blendChannels(_mm256_unpackhi_epi8(src, zero), _mm256_unpackhi_epi8(dest, zero));
    __m256i out = _mm256_packus_epi16(low, high);  // per 128-bit half, as the unpacks: order kept
    if (kAlphaTest) {
        const __m256i kept = _mm256_cmpgt_epi32(
            _mm256_srli_epi32(src, 24), _mm256_set1_epi32(static_cast<int>(blend.reference) - 1));
        out = _mm256_blendv_epi8(old, out, kept);
    }
    return out;
}

}  // namespace d3d
