// SPDX-License-Identifier: MIT
#pragma once

// The lanes every vector loop is written over once: plain scalar code
// (four lanes, built anywhere), SSE2 (four lanes, the x86-64 baseline),
// AVX2 (eight lanes, x86-64 CPUs that report it), NEON (four lanes,
// AArch64's baseline) and WebAssembly SIMD128 (four lanes, wasm32 built with
// -msimd128). Each type has the same operations under the same
// names, and each operation gives every lane the bits of the scalar float
// or integer operation it stands for (IEEE single precision, no fused
// multiply-add): a loop gives the same pixels and the same step on every
// lane type. A NaN result is a NaN on every lane type, but its payload is
// not promised: which NaN operand an operation keeps, and the sign of a NaN
// made from numbers, differ between x86 and AArch64 and follow the
// compiler's order of commutative operands; nothing reads a payload, and
// the tests compare NaN as NaN. Selects keep NaN where the plain comparisons would (a NaN lane
// compares false). truncate is exact for values in the int range, the only
// ones the loops truncate (outside it x86 gives INT_MIN, NEON and SIMD128
// saturate).
//
// Floats are single-precision lanes; a comparison gives a Floats mask, all
// bits set where true. Ints are 32-bit lanes: pixels, or signed integers.
// Words are the 16-bit lanes of the blend: a group's pixels widened to one
// word per channel (widenLow takes the first half of the pixels, or of each
// 128-bit half, and widenHigh the rest; narrow puts them back). Four is the
// four-lane type of the same instruction set, which a loop over a
// particle's three coordinates uses (and AVX2 runs as its 128-bit half).
//
// A loop over lanes is built once per instruction set, each in a file whose
// code carries that set's function attribute: the file that builds the
// AVX2 loops defines VELMORA_LANES_TARGET as [[gnu::target("avx2")]] before
// any include; elsewhere it is empty. The AVX2 operations may only run on a
// CPU that reports AVX2 (cpu_features.h).

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__aarch64__)
#include <arm_neon.h>
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

#ifndef VELMORA_LANES_TARGET
#define VELMORA_LANES_TARGET
#endif

namespace simd {

struct ScalarLanes {
    static constexpr int kCount = 4;
    struct Floats {
        float v[kCount];
    };
    struct Ints {
        std::uint32_t v[kCount];
    };
    struct Words {
        std::uint16_t v[kCount * 2];  // half the pixels' channels
    };
    using Four = ScalarLanes;

    template <class T, class F>
    static T each(F f) {
        T out;
        for (int i = 0; i < kCount; ++i) out.v[i] = f(i);
        return out;
    }
    template <class F>
    static Words eachWord(F f) {
        Words out;
        for (int i = 0; i < kCount * 2; ++i) out.v[i] = static_cast<std::uint16_t>(f(i));
        return out;
    }
    static std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }
    static float mask(bool yes) { return std::bit_cast<float>(yes ? ~0u : 0u); }

    static Floats splat(float v) {
        return each<Floats>([&](int) { return v; });
    }
    static Floats add(Floats a, Floats b) {
        return each<Floats>([&](int i) { return a.v[i] + b.v[i]; });
    }
    static Floats sub(Floats a, Floats b) {
        return each<Floats>([&](int i) { return a.v[i] - b.v[i]; });
    }
    static Floats mul(Floats a, Floats b) {
        return each<Floats>([&](int i) { return a.v[i] * b.v[i]; });
    }
    static Floats div(Floats a, Floats b) {
        return each<Floats>([&](int i) { return a.v[i] / b.v[i]; });
    }
    static Floats sqrt(Floats a) {
        return each<Floats>([&](int i) { return std::sqrt(a.v[i]); });
    }
    static Floats less(Floats a, Floats b) {
        return each<Floats>([&](int i) { return mask(a.v[i] < b.v[i]); });
    }
    static Floats greater(Floats a, Floats b) {
        return each<Floats>([&](int i) { return mask(a.v[i] > b.v[i]); });
    }
    static Floats equal(Floats a, Floats b) {
        return each<Floats>([&](int i) { return mask(a.v[i] == b.v[i]); });
    }
    static bool allAtLeast(Floats a, Floats b) {
        for (int i = 0; i < kCount; ++i) {
            if (!(a.v[i] >= b.v[i])) return false;
        }
        return true;
    }
    // Where mask: yes, elsewhere no.
    static Floats select(Floats mask, Floats yes, Floats no) {
        return each<Floats>([&](int i) {
            return std::bit_cast<float>((bits(mask.v[i]) & bits(yes.v[i])) |
                                        (~bits(mask.v[i]) & bits(no.v[i])));
        });
    }
    static Floats keepWhere(Floats mask, Floats a) { return select(mask, a, splat(0.0f)); }
    static Floats zeroWhere(Floats mask, Floats a) { return select(mask, splat(0.0f), a); }
    static Floats toFloats(Ints a) {
        return each<Floats>([&](int i) { return static_cast<float>(std::int32_t(a.v[i])); });
    }
    static Ints truncate(Floats a) {
        return each<Ints>([&](int i) { return std::uint32_t(std::int32_t(a.v[i])); });
    }
    static Floats load(const float* p) {
        Floats out;
        std::memcpy(out.v, p, sizeof out.v);
        return out;
    }
    // Three floats, and 0 in the fourth lane.
    static Floats loadThree(const float* p) { return {{p[0], p[1], p[2], 0.0f}}; }
    // Four values in registers. Four narrow stores read back as one wide load
    // miss store-to-load forwarding, and the load waits for the cache.
    static Floats setFour(float a, float b, float c, float d) { return {{a, b, c, d}}; }
    static void store(float* p, Floats a) { std::memcpy(p, a.v, sizeof a.v); }
    // Rows x, y, z, w become columns.
    static void transpose(Floats& x, Floats& y, Floats& z, Floats& w) {
        const Floats r[4] = {x, y, z, w};
        Floats* out[4] = {&x, &y, &z, &w};
        for (int i = 0; i < 4; ++i) *out[i] = {{r[0].v[i], r[1].v[i], r[2].v[i], r[3].v[i]}};
    }

    static Ints splat(std::int32_t v) {
        return each<Ints>([&](int) { return std::uint32_t(v); });
    }
    static Ints laneIndex() {
        return each<Ints>([](int i) { return std::uint32_t(i); });
    }
    static Ints add(Ints a, Ints b) {
        return each<Ints>([&](int i) { return a.v[i] + b.v[i]; });
    }
    static Ints orBits(Ints a, Ints b) {
        return each<Ints>([&](int i) { return a.v[i] | b.v[i]; });
    }
    static Ints alphaByte(Ints a) {
        return each<Ints>([&](int i) { return a.v[i] << 24; });
    }
    static Ints alphaValue(Ints a) {
        return each<Ints>([&](int i) { return a.v[i] >> 24; });
    }
    static Ints greater(Ints a, Ints b) {
        return each<Ints>(
            [&](int i) { return std::int32_t(a.v[i]) > std::int32_t(b.v[i]) ? ~0u : 0u; });
    }
    static Ints select(Ints mask, Ints yes, Ints no) {
        return each<Ints>([&](int i) { return (mask.v[i] & yes.v[i]) | (~mask.v[i] & no.v[i]); });
    }
    static Ints load(const std::uint32_t* p) {
        Ints out;
        std::memcpy(out.v, p, sizeof out.v);
        return out;
    }
    static void store(std::uint32_t* p, Ints a) { std::memcpy(p, a.v, sizeof a.v); }

    // Pixel i / 4 of the half, channel i % 4 (blue first), as word i.
    static Words widenLow(Ints a) {
        return eachWord([&](int i) { return a.v[i / 4] >> (i % 4 * 8) & 0xFF; });
    }
    static Words widenHigh(Ints a) {
        return eachWord([&](int i) { return a.v[2 + i / 4] >> (i % 4 * 8) & 0xFF; });
    }
    // Each word as a signed 16-bit value, saturated to a byte.
    static Ints narrow(Words low, Words high) {
        auto byte = [](std::uint16_t w) {
            const std::int16_t s = static_cast<std::int16_t>(w);
            return std::uint32_t(s < 0 ? 0 : s > 255 ? 255 : s);
        };
        return each<Ints>([&](int p) {
            const Words& half = p < 2 ? low : high;
            std::uint32_t out = 0;
            for (int c = 0; c < 4; ++c) out |= byte(half.v[p % 2 * 4 + c]) << (c * 8);
            return out;
        });
    }
    static Words alphaWords(Words a) {
        return eachWord([&](int i) { return a.v[i / 4 * 4 + 3]; });
    }
    static Words splatWords(std::uint16_t v) {
        return eachWord([&](int) { return v; });
    }
    static Words addWords(Words a, Words b) {
        return eachWord([&](int i) { return a.v[i] + b.v[i]; });
    }
    static Words subWords(Words a, Words b) {
        return eachWord([&](int i) { return a.v[i] - b.v[i]; });
    }
    static Words mulWords(Words a, Words b) {  // the low 16 bits of each product
        return eachWord([&](int i) { return std::uint32_t(a.v[i]) * b.v[i]; });
    }
    template <int kBits>
    static Words shiftWordsRight(Words a) {
        return eachWord([&](int i) { return a.v[i] >> kBits; });
    }
};

#if defined(__x86_64__)

struct Sse2Lanes {
    using Floats = __m128;
    using Ints = __m128i;
    using Words = __m128i;
    using Four = Sse2Lanes;
    static constexpr int kCount = 4;

    static Floats splat(float v) { return _mm_set1_ps(v); }
    static Floats add(Floats a, Floats b) { return _mm_add_ps(a, b); }
    static Floats sub(Floats a, Floats b) { return _mm_sub_ps(a, b); }
    static Floats mul(Floats a, Floats b) { return _mm_mul_ps(a, b); }
    static Floats div(Floats a, Floats b) { return _mm_div_ps(a, b); }
    static Floats sqrt(Floats a) { return _mm_sqrt_ps(a); }
    static Floats less(Floats a, Floats b) { return _mm_cmplt_ps(a, b); }
    static Floats greater(Floats a, Floats b) { return _mm_cmpgt_ps(a, b); }
    static Floats equal(Floats a, Floats b) { return _mm_cmpeq_ps(a, b); }
    static bool allAtLeast(Floats a, Floats b) {
        return _mm_movemask_ps(_mm_cmpge_ps(a, b)) == 0xF;
    }
    static Floats select(Floats mask, Floats yes, Floats no) {
        return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
    }
    static Floats keepWhere(Floats mask, Floats a) { return _mm_and_ps(mask, a); }
    static Floats zeroWhere(Floats mask, Floats a) { return _mm_andnot_ps(mask, a); }
    static Floats toFloats(Ints a) { return _mm_cvtepi32_ps(a); }
    static Ints truncate(Floats a) { return _mm_cvttps_epi32(a); }
    static Floats load(const float* p) { return _mm_loadu_ps(p); }
    static Floats loadThree(const float* p) {
        return _mm_and_ps(_mm_loadu_ps(p), _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0)));
    }
    static Floats setFour(float a, float b, float c, float d) { return _mm_setr_ps(a, b, c, d); }
    static void store(float* p, Floats a) { _mm_storeu_ps(p, a); }
    static void transpose(Floats& x, Floats& y, Floats& z, Floats& w) {
        _MM_TRANSPOSE4_PS(x, y, z, w);
    }

    static Ints splat(std::int32_t v) { return _mm_set1_epi32(v); }
    static Ints laneIndex() { return _mm_setr_epi32(0, 1, 2, 3); }
    static Ints add(Ints a, Ints b) { return _mm_add_epi32(a, b); }
    static Ints orBits(Ints a, Ints b) { return _mm_or_si128(a, b); }
    static Ints alphaByte(Ints a) { return _mm_slli_epi32(a, 24); }
    static Ints alphaValue(Ints a) { return _mm_srli_epi32(a, 24); }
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

    static Words widenLow(Ints a) { return _mm_unpacklo_epi8(a, _mm_setzero_si128()); }
    static Words widenHigh(Ints a) { return _mm_unpackhi_epi8(a, _mm_setzero_si128()); }
    static Ints narrow(Words low, Words high) { return _mm_packus_epi16(low, high); }
    static Words alphaWords(Words a) {
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(a, 0xFF), 0xFF);
    }
    static Words splatWords(std::uint16_t v) { return _mm_set1_epi16(static_cast<short>(v)); }
    static Words addWords(Words a, Words b) { return _mm_add_epi16(a, b); }
    static Words subWords(Words a, Words b) { return _mm_sub_epi16(a, b); }
    static Words mulWords(Words a, Words b) { return _mm_mullo_epi16(a, b); }
    template <int kBits>
    static Words shiftWordsRight(Words a) {
        return _mm_srli_epi16(a, kBits);
    }
};

#define VELMORA_AVX2 [[gnu::target("avx2")]]

struct Avx2Lanes {
    using Floats = __m256;
    using Ints = __m256i;
    using Words = __m256i;
    using Four = Sse2Lanes;
    static constexpr int kCount = 8;

    VELMORA_AVX2 static Floats splat(float v) { return _mm256_set1_ps(v); }
    VELMORA_AVX2 static Floats add(Floats a, Floats b) { return _mm256_add_ps(a, b); }
    VELMORA_AVX2 static Floats sub(Floats a, Floats b) { return _mm256_sub_ps(a, b); }
    VELMORA_AVX2 static Floats mul(Floats a, Floats b) { return _mm256_mul_ps(a, b); }
    VELMORA_AVX2 static Floats div(Floats a, Floats b) { return _mm256_div_ps(a, b); }
    VELMORA_AVX2 static Floats sqrt(Floats a) { return _mm256_sqrt_ps(a); }
    VELMORA_AVX2 static Floats less(Floats a, Floats b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
    VELMORA_AVX2 static Floats greater(Floats a, Floats b) {
        return _mm256_cmp_ps(a, b, _CMP_GT_OQ);
    }
    VELMORA_AVX2 static Floats equal(Floats a, Floats b) { return _mm256_cmp_ps(a, b, _CMP_EQ_OQ); }
    VELMORA_AVX2 static bool allAtLeast(Floats a, Floats b) {
        return _mm256_movemask_ps(_mm256_cmp_ps(a, b, _CMP_GE_OQ)) == 0xFF;
    }
    VELMORA_AVX2 static Floats select(Floats mask, Floats yes, Floats no) {
        return _mm256_blendv_ps(no, yes, mask);
    }
    VELMORA_AVX2 static Floats keepWhere(Floats mask, Floats a) { return _mm256_and_ps(mask, a); }
    VELMORA_AVX2 static Floats zeroWhere(Floats mask, Floats a) {
        return _mm256_andnot_ps(mask, a);
    }
    VELMORA_AVX2 static Floats toFloats(Ints a) { return _mm256_cvtepi32_ps(a); }
    VELMORA_AVX2 static Ints truncate(Floats a) { return _mm256_cvttps_epi32(a); }
    VELMORA_AVX2 static Floats load(const float* p) { return _mm256_loadu_ps(p); }
    VELMORA_AVX2 static void store(float* p, Floats a) { _mm256_storeu_ps(p, a); }

    VELMORA_AVX2 static Ints splat(std::int32_t v) { return _mm256_set1_epi32(v); }
    VELMORA_AVX2 static Ints laneIndex() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }
    VELMORA_AVX2 static Ints add(Ints a, Ints b) { return _mm256_add_epi32(a, b); }
    VELMORA_AVX2 static Ints orBits(Ints a, Ints b) { return _mm256_or_si256(a, b); }
    VELMORA_AVX2 static Ints alphaByte(Ints a) { return _mm256_slli_epi32(a, 24); }
    VELMORA_AVX2 static Ints alphaValue(Ints a) { return _mm256_srli_epi32(a, 24); }
    VELMORA_AVX2 static Ints greater(Ints a, Ints b) { return _mm256_cmpgt_epi32(a, b); }
    VELMORA_AVX2 static Ints select(Ints mask, Ints yes, Ints no) {
        return _mm256_blendv_epi8(no, yes, mask);
    }
    VELMORA_AVX2 static Ints load(const std::uint32_t* p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    VELMORA_AVX2 static void store(std::uint32_t* p, Ints a) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), a);
    }

    // Unpacks and packs work per 128-bit half: the pixels' order is kept.
    VELMORA_AVX2 static Words widenLow(Ints a) {
        return _mm256_unpacklo_epi8(a, _mm256_setzero_si256());
    }
    VELMORA_AVX2 static Words widenHigh(Ints a) {
        return _mm256_unpackhi_epi8(a, _mm256_setzero_si256());
    }
    VELMORA_AVX2 static Ints narrow(Words low, Words high) {
        return _mm256_packus_epi16(low, high);
    }
    VELMORA_AVX2 static Words alphaWords(Words a) {
        return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(a, 0xFF), 0xFF);
    }
    VELMORA_AVX2 static Words splatWords(std::uint16_t v) {
        return _mm256_set1_epi16(static_cast<short>(v));
    }
    VELMORA_AVX2 static Words addWords(Words a, Words b) { return _mm256_add_epi16(a, b); }
    VELMORA_AVX2 static Words subWords(Words a, Words b) { return _mm256_sub_epi16(a, b); }
    VELMORA_AVX2 static Words mulWords(Words a, Words b) { return _mm256_mullo_epi16(a, b); }
    template <int kBits>
    VELMORA_AVX2 static Words shiftWordsRight(Words a) {
        return _mm256_srli_epi16(a, kBits);
    }
};

#undef VELMORA_AVX2

#elif defined(__aarch64__)

struct NeonLanes {
    using Floats = float32x4_t;
    using Ints = uint32x4_t;
    using Words = uint16x8_t;
    using Four = NeonLanes;
    static constexpr int kCount = 4;

    static Floats splat(float v) { return vdupq_n_f32(v); }
    static Floats add(Floats a, Floats b) { return vaddq_f32(a, b); }
    static Floats sub(Floats a, Floats b) { return vsubq_f32(a, b); }
    static Floats mul(Floats a, Floats b) { return vmulq_f32(a, b); }
    static Floats div(Floats a, Floats b) { return vdivq_f32(a, b); }
    static Floats sqrt(Floats a) { return vsqrtq_f32(a); }
    static Floats less(Floats a, Floats b) { return vreinterpretq_f32_u32(vcltq_f32(a, b)); }
    static Floats greater(Floats a, Floats b) { return vreinterpretq_f32_u32(vcgtq_f32(a, b)); }
    static Floats equal(Floats a, Floats b) { return vreinterpretq_f32_u32(vceqq_f32(a, b)); }
    static bool allAtLeast(Floats a, Floats b) { return vminvq_u32(vcgeq_f32(a, b)) == ~0u; }
    static Floats select(Floats mask, Floats yes, Floats no) {
        return vbslq_f32(vreinterpretq_u32_f32(mask), yes, no);
    }
    static Floats keepWhere(Floats mask, Floats a) {
        return vreinterpretq_f32_u32(
            vandq_u32(vreinterpretq_u32_f32(mask), vreinterpretq_u32_f32(a)));
    }
    static Floats zeroWhere(Floats mask, Floats a) {
        return vreinterpretq_f32_u32(
            vbicq_u32(vreinterpretq_u32_f32(a), vreinterpretq_u32_f32(mask)));
    }
    static Floats toFloats(Ints a) { return vcvtq_f32_s32(vreinterpretq_s32_u32(a)); }
    static Ints truncate(Floats a) { return vreinterpretq_u32_s32(vcvtq_s32_f32(a)); }
    static Floats load(const float* p) { return vld1q_f32(p); }
    static Floats loadThree(const float* p) { return vsetq_lane_f32(0.0f, vld1q_f32(p), 3); }
    static Floats setFour(float a, float b, float c, float d) { return Floats{a, b, c, d}; }
    static void store(float* p, Floats a) { vst1q_f32(p, a); }
    static void transpose(Floats& x, Floats& y, Floats& z, Floats& w) {
        const float32x4_t xy0 = vtrn1q_f32(x, y), xy1 = vtrn2q_f32(x, y);
        const float32x4_t zw0 = vtrn1q_f32(z, w), zw1 = vtrn2q_f32(z, w);
        auto low = [](float32x4_t a, float32x4_t b) {
            return vreinterpretq_f32_f64(
                vtrn1q_f64(vreinterpretq_f64_f32(a), vreinterpretq_f64_f32(b)));
        };
        auto high = [](float32x4_t a, float32x4_t b) {
            return vreinterpretq_f32_f64(
                vtrn2q_f64(vreinterpretq_f64_f32(a), vreinterpretq_f64_f32(b)));
        };
        x = low(xy0, zw0), y = low(xy1, zw1), z = high(xy0, zw0), w = high(xy1, zw1);
    }

    static Ints splat(std::int32_t v) { return vdupq_n_u32(static_cast<std::uint32_t>(v)); }
    static Ints laneIndex() {
        static constexpr std::uint32_t kIndex[4] = {0, 1, 2, 3};
        return vld1q_u32(kIndex);
    }
    static Ints add(Ints a, Ints b) { return vaddq_u32(a, b); }
    static Ints orBits(Ints a, Ints b) { return vorrq_u32(a, b); }
    static Ints alphaByte(Ints a) { return vshlq_n_u32(a, 24); }
    static Ints alphaValue(Ints a) { return vshrq_n_u32(a, 24); }
    static Ints greater(Ints a, Ints b) {
        return vcgtq_s32(vreinterpretq_s32_u32(a), vreinterpretq_s32_u32(b));
    }
    static Ints select(Ints mask, Ints yes, Ints no) { return vbslq_u32(mask, yes, no); }
    static Ints load(const std::uint32_t* p) { return vld1q_u32(p); }
    static void store(std::uint32_t* p, Ints a) { vst1q_u32(p, a); }

    static Words widenLow(Ints a) { return vmovl_u8(vget_low_u8(vreinterpretq_u8_u32(a))); }
    static Words widenHigh(Ints a) { return vmovl_high_u8(vreinterpretq_u8_u32(a)); }
    static Ints narrow(Words low, Words high) {
        const uint8x8_t first = vqmovun_s16(vreinterpretq_s16_u16(low));
        return vreinterpretq_u32_u8(vqmovun_high_s16(first, vreinterpretq_s16_u16(high)));
    }
    static Words alphaWords(Words a) {
        static constexpr std::uint8_t kAlpha[16] = {6,  7,  6,  7,  6,  7,  6,  7,
                                                    14, 15, 14, 15, 14, 15, 14, 15};
        return vreinterpretq_u16_u8(vqtbl1q_u8(vreinterpretq_u8_u16(a), vld1q_u8(kAlpha)));
    }
    static Words splatWords(std::uint16_t v) { return vdupq_n_u16(v); }
    static Words addWords(Words a, Words b) { return vaddq_u16(a, b); }
    static Words subWords(Words a, Words b) { return vsubq_u16(a, b); }
    static Words mulWords(Words a, Words b) { return vmulq_u16(a, b); }
    template <int kBits>
    static Words shiftWordsRight(Words a) {
        return vshrq_n_u16(a, kBits);
    }
};

#elif defined(__wasm_simd128__)

// v128_t is one type for every lane shape; each shape here is a vector type
// of its own, so that the operations overload as on the other lane types, and
// to_v128 and the casts back only rename the bits.
typedef float Simd128Floats __attribute__((vector_size(16)));
typedef std::uint16_t Simd128Words __attribute__((vector_size(16)));

struct Simd128Lanes {
    using Floats = Simd128Floats;
    using Ints = v128_t;
    using Words = Simd128Words;
    using Four = Simd128Lanes;
    static constexpr int kCount = 4;

    static v128_t to_v128(Floats a) { return (v128_t)a; }
    static v128_t to_v128(Words a) { return (v128_t)a; }
    static Floats floats(v128_t a) { return (Floats)a; }
    static Words words(v128_t a) { return (Words)a; }

    static Floats splat(float v) { return floats(wasm_f32x4_splat(v)); }
    static Floats add(Floats a, Floats b) { return a + b; }
    static Floats sub(Floats a, Floats b) { return a - b; }
    static Floats mul(Floats a, Floats b) { return a * b; }
    static Floats div(Floats a, Floats b) { return a / b; }
    static Floats sqrt(Floats a) { return floats(wasm_f32x4_sqrt(to_v128(a))); }
    static Floats less(Floats a, Floats b) { return floats(wasm_f32x4_lt(to_v128(a), to_v128(b))); }
    static Floats greater(Floats a, Floats b) {
        return floats(wasm_f32x4_gt(to_v128(a), to_v128(b)));
    }
    static Floats equal(Floats a, Floats b) {
        return floats(wasm_f32x4_eq(to_v128(a), to_v128(b)));
    }
    static bool allAtLeast(Floats a, Floats b) {
        return wasm_i32x4_all_true(wasm_f32x4_ge(to_v128(a), to_v128(b)));
    }
    static Floats select(Floats mask, Floats yes, Floats no) {
        return floats(wasm_v128_bitselect(to_v128(yes), to_v128(no), to_v128(mask)));
    }
    static Floats keepWhere(Floats mask, Floats a) {
        return floats(wasm_v128_and(to_v128(mask), to_v128(a)));
    }
    static Floats zeroWhere(Floats mask, Floats a) {
        return floats(wasm_v128_andnot(to_v128(a), to_v128(mask)));
    }
    static Floats toFloats(Ints a) { return floats(wasm_f32x4_convert_i32x4(a)); }
    static Ints truncate(Floats a) { return wasm_i32x4_trunc_sat_f32x4(to_v128(a)); }
    static Floats load(const float* p) { return floats(wasm_v128_load(p)); }
    static Floats loadThree(const float* p) {
        return floats(wasm_f32x4_replace_lane(wasm_v128_load(p), 3, 0.0f));
    }
    static Floats setFour(float a, float b, float c, float d) {
        return floats(wasm_f32x4_make(a, b, c, d));
    }
    static void store(float* p, Floats a) { wasm_v128_store(p, to_v128(a)); }
    static void transpose(Floats& x, Floats& y, Floats& z, Floats& w) {
        const v128_t xy0 = wasm_i32x4_shuffle(to_v128(x), to_v128(y), 0, 4, 1, 5);
        const v128_t xy1 = wasm_i32x4_shuffle(to_v128(x), to_v128(y), 2, 6, 3, 7);
        const v128_t zw0 = wasm_i32x4_shuffle(to_v128(z), to_v128(w), 0, 4, 1, 5);
        const v128_t zw1 = wasm_i32x4_shuffle(to_v128(z), to_v128(w), 2, 6, 3, 7);
        x = floats(wasm_i32x4_shuffle(xy0, zw0, 0, 1, 4, 5));
        y = floats(wasm_i32x4_shuffle(xy0, zw0, 2, 3, 6, 7));
        z = floats(wasm_i32x4_shuffle(xy1, zw1, 0, 1, 4, 5));
        w = floats(wasm_i32x4_shuffle(xy1, zw1, 2, 3, 6, 7));
    }

    static Ints splat(std::int32_t v) { return wasm_i32x4_splat(v); }
    static Ints laneIndex() { return wasm_i32x4_make(0, 1, 2, 3); }
    static Ints add(Ints a, Ints b) { return wasm_i32x4_add(a, b); }
    static Ints orBits(Ints a, Ints b) { return wasm_v128_or(a, b); }
    static Ints alphaByte(Ints a) { return wasm_i32x4_shl(a, 24); }
    static Ints alphaValue(Ints a) { return wasm_u32x4_shr(a, 24); }
    static Ints greater(Ints a, Ints b) { return wasm_i32x4_gt(a, b); }
    static Ints select(Ints mask, Ints yes, Ints no) { return wasm_v128_bitselect(yes, no, mask); }
    static Ints load(const std::uint32_t* p) { return wasm_v128_load(p); }
    static void store(std::uint32_t* p, Ints a) { wasm_v128_store(p, a); }

    static Words widenLow(Ints a) { return words(wasm_u16x8_extend_low_u8x16(a)); }
    static Words widenHigh(Ints a) { return words(wasm_u16x8_extend_high_u8x16(a)); }
    static Ints narrow(Words low, Words high) {
        return wasm_u8x16_narrow_i16x8(to_v128(low), to_v128(high));
    }
    static Words alphaWords(Words a) {
        return words(wasm_i16x8_shuffle(to_v128(a), to_v128(a), 3, 3, 3, 3, 7, 7, 7, 7));
    }
    static Words splatWords(std::uint16_t v) { return words(wasm_u16x8_splat(v)); }
    static Words addWords(Words a, Words b) { return a + b; }
    static Words subWords(Words a, Words b) { return a - b; }
    static Words mulWords(Words a, Words b) { return a * b; }
    template <int kBits>
    static Words shiftWordsRight(Words a) {
        return words(wasm_u16x8_shr(to_v128(a), kBits));
    }
};

#endif

}  // namespace simd
