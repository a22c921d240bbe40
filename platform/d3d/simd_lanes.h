#pragma once

// The SIMD a pixel loop is written over once: the SSE2 baseline, four lanes,
// and AVX2, eight lanes, with the same operations under the same names, so
// that one loop built for each gives each pixel the same bits either way.
// Selects keep NaN where the plain comparisons would (a NaN lane compares
// false). The AVX2 operations may only be called from code built for AVX2.

#include <immintrin.h>

#include <cstdint>

#include "platform/d3d/source_alpha_blend.h"

namespace d3d {

struct Sse2Lanes {
    using Floats = __m128;
    using Ints = __m128i;
    static constexpr int kCount = 4;

    static Floats splat(float v) { return _mm_set1_ps(v); }
    static Floats add(Floats a, Floats b) { return _mm_add_ps(a, b); }
    static Floats sub(Floats a, Floats b) { return _mm_sub_ps(a, b); }
    static Floats mul(Floats a, Floats b) { return _mm_mul_ps(a, b); }
    static Floats div(Floats a, Floats b) { return _mm_div_ps(a, b); }
    static Floats sqrt(Floats a) { return _mm_sqrt_ps(a); }
    static Floats less(Floats a, Floats b) { return _mm_cmplt_ps(a, b); }
    static Floats greater(Floats a, Floats b) { return _mm_cmpgt_ps(a, b); }
    static bool allAtLeast(Floats a, Floats b) {
        return _mm_movemask_ps(_mm_cmpge_ps(a, b)) == 0xF;
    }
    // Where mask: yes, elsewhere no.
    static Floats select(Floats mask, Floats yes, Floats no) {
        return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
    }
    static Floats keepWhere(Floats mask, Floats a) { return _mm_and_ps(mask, a); }
    static Floats zeroWhere(Floats mask, Floats a) { return _mm_andnot_ps(mask, a); }
    static Floats toFloats(Ints a) { return _mm_cvtepi32_ps(a); }
    static Ints truncate(Floats a) { return _mm_cvttps_epi32(a); }

    static Ints splat(std::int32_t v) { return _mm_set1_epi32(v); }
    static Ints laneIndex() { return _mm_setr_epi32(0, 1, 2, 3); }
    static Ints add(Ints a, Ints b) { return _mm_add_epi32(a, b); }
    static Ints orBits(Ints a, Ints b) { return _mm_or_si128(a, b); }
    static Ints alphaByte(Ints a) { return _mm_slli_epi32(a, 24); }
    static Ints greater(Ints a, Ints b) { return _mm_cmpgt_epi32(a, b); }
    static Ints select(Ints mask, Ints yes, Ints no) {
        return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
    }
    static Ints load(const std::uint32_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }
    static void store(std::uint32_t* p, Ints a) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), a);
    }
    template <bool kAlphaTest>
    static Ints blend(const SourceAlphaBlend& blend, Ints src, Ints old) {
        return blendFour<kAlphaTest>(blend, src, old);
    }
};

struct Avx2Lanes {
    using Floats = __m256;
    using Ints = __m256i;
    // Every load and store covers 32 bytes, so a loop must have eight elements left before it uses
    // them on its data.
    static constexpr int kCount = 8;

    [[gnu::target("avx2")]] static Floats splat(float v) { return _mm256_set1_ps(v); }
    [[gnu::target("avx2")]] static Floats add(Floats a, Floats b) { return _mm256_add_ps(a, b); }
    [[gnu::target("avx2")]] static Floats sub(Floats a, Floats b) { return _mm256_sub_ps(a, b); }
    [[gnu::target("avx2")]] static Floats mul(Floats a, Floats b) { return _mm256_mul_ps(a, b); }
    [[gnu::target("avx2")]] static Floats div(Floats a, Floats b) { return _mm256_div_ps(a, b); }
    [[gnu::target("avx2")]] static Floats sqrt(Floats a) { return _mm256_sqrt_ps(a); }
    [[gnu::target("avx2")]] static Floats less(Floats a, Floats b) {
        return _mm256_cmp_ps(a, b, _CMP_LT_OQ);
    }
    [[gnu::target("avx2")]] static Floats greater(Floats a, Floats b) {
        return _mm256_cmp_ps(a, b, _CMP_GT_OQ);
    }
    [[gnu::target("avx2")]] static bool allAtLeast(Floats a, Floats b) {
        return _mm256_movemask_ps(_mm256_cmp_ps(a, b, _CMP_GE_OQ)) == 0xFF;
    }
    [[gnu::target("avx2")]] static Floats select(Floats mask, Floats yes, Floats no) {
        return _mm256_blendv_ps(no, yes, mask);
    }
    [[gnu::target("avx2")]] static Floats keepWhere(Floats mask, Floats a) {
        return _mm256_and_ps(mask, a);
    }
    [[gnu::target("avx2")]] static Floats zeroWhere(Floats mask, Floats a) {
        return _mm256_andnot_ps(mask, a);
    }
    [[gnu::target("avx2")]] static Floats toFloats(Ints a) { return _mm256_cvtepi32_ps(a); }
    [[gnu::target("avx2")]] static Ints truncate(Floats a) { return _mm256_cvttps_epi32(a); }

    [[gnu::target("avx2")]] static Ints splat(std::int32_t v) { return _mm256_set1_epi32(v); }
    [[gnu::target("avx2")]] static Ints laneIndex() {
        return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    }
    [[gnu::target("avx2")]] static Ints add(Ints a, Ints b) { return _mm256_add_epi32(a, b); }
    [[gnu::target("avx2")]] static Ints orBits(Ints a, Ints b) { return _mm256_or_si256(a, b); }
    [[gnu::target("avx2")]] static Ints alphaByte(Ints a) { return _mm256_slli_epi32(a, 24); }
    [[gnu::target("avx2")]] static Ints greater(Ints a, Ints b) { return _mm256_cmpgt_epi32(a, b); }
    [[gnu::target("avx2")]] static Ints select(Ints mask, Ints yes, Ints no) {
        return _mm256_blendv_epi8(no, yes, mask);
    }
    [[gnu::target("avx2")]] static Ints load(const std::uint32_t* p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    [[gnu::target("avx2")]] static void store(std::uint32_t* p, Ints a) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), a);
    }
    template <bool kAlphaTest>
    [[gnu::target("avx2")]] static Ints blend(const SourceAlphaBlend& blend, Ints src, Ints old) {
        return blendEight<kAlphaTest>(blend, src, old);
    }
};

}  // namespace d3d
