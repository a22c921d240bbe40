#include "platform/d3d/cpu_features.h"
#include "platform/d3d/device.h"
#include "platform/d3d/overlay.h"

#include <immintrin.h>

#include <algorithm>

namespace d3d {
namespace {

// x * y / 255 rounded to nearest, for x and y in 0..255.
constexpr std::uint32_t scale255(std::uint32_t x, std::uint32_t y) {
    const std::uint32_t product = x * y + 128;
    return (product + (product >> 8)) >> 8;
}

// sourceOver on four or eight pixels at once, to the same bits: each byte of
// the back times its pixel's 255 - alpha, rounded as scale255 rounds, then
// the source added with saturation, which is the min with 255. Unpacking and
// packing work within each 128-bit half, so the eight-pixel form keeps the
// pixels' order too.
__m128i scaleWords(__m128i x, __m128i y) {
    const __m128i product = _mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(product, _mm_srli_epi16(product, 8)), 8);
}

__m128i sourceOverFour(__m128i source, __m128i back) {
    const __m128i zero = _mm_setzero_si128();
    __m128i alpha = _mm_srli_epi32(source, 24);
    alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 8));
    alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
    const __m128i keep = _mm_xor_si128(alpha, _mm_set1_epi32(-1));  // 255 - alpha, per byte
    const __m128i low = scaleWords(_mm_unpacklo_epi8(back, zero), _mm_unpacklo_epi8(keep, zero));
    const __m128i high = scaleWords(_mm_unpackhi_epi8(back, zero), _mm_unpackhi_epi8(keep, zero));
    return _mm_adds_epu8(source, _mm_packus_epi16(low, high));
}

[[gnu::target("avx2")]] __m256i scaleWords(__m256i x, __m256i y) {
    const __m256i product = _mm256_add_epi16(_mm256_mullo_epi16(x, y), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(product, _mm256_srli_epi16(product, 8)), 8);
}

[[gnu::target("avx2")]] __m256i sourceOverEight(__m256i source, __m256i back) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i alpha = _mm256_srli_epi32(source, 24);
    alpha = _mm256_or_si256(alpha, _mm256_slli_epi32(alpha, 8));
    alpha = _mm256_or_si256(alpha, _mm256_slli_epi32(alpha, 16));
    const __m256i keep = _mm256_xor_si256(alpha, _mm256_set1_epi32(-1));
    const __m256i low =
        scaleWords(_mm256_unpacklo_epi8(back, zero), _mm256_unpacklo_epi8(keep, zero));
    const __m256i high =
        scaleWords(_mm256_unpackhi_epi8(back, zero), _mm256_unpackhi_epi8(keep, zero));
    return _mm256_adds_epu8(source, _mm256_packus_epi16(low, high));
}

// From x on, four pixels at a time, the rest one by one.
void blendRowFrom(int x, std::uint32_t* row, const std::uint32_t* source, int width) {
    for (; x + 4 <= width; x += 4) {
        auto* back = reinterpret_cast<__m128i*>(row + x);
        _mm_storeu_si128(
            back, sourceOverFour(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x)),
                                 _mm_loadu_si128(back)));
    }
    for (; x < width; ++x) row[x] = sourceOver(source[x], row[x]);
}

void blendRowSse2(std::uint32_t* row, const std::uint32_t* source, int width) {
    blendRowFrom(0, row, source, width);
}

[[gnu::target("avx2")]] void blendRowAvx2(std::uint32_t* row, const std::uint32_t* source,
                                          int width) {
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        auto* back = reinterpret_cast<__m256i*>(row + x);
        _mm256_storeu_si256(
            back, sourceOverEight(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + x)),
                                  _mm256_loadu_si256(back)));
    }
    blendRowFrom(x, row, source, width);
}

}  // namespace

std::uint32_t sourceOver(std::uint32_t source, std::uint32_t back) {
    const std::uint32_t keep = 255 - (source >> 24);
    std::uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t channel =
            ((source >> shift) & 0xFF) + scale255((back >> shift) & 0xFF, keep);
        result |= std::min(channel, 255u) << shift;
    }
    return result;
}

HRESULT Device::blendOverlay(int left, int top, int width, int height,
                             const std::uint32_t* pixels) {
    const int backWidth = static_cast<int>(backBuffer_.width);
    const int backHeight = static_cast<int>(backBuffer_.height);
    if (!inScene_ || backBuffer_.locked || pixels == nullptr || width < 0 || height < 0 ||
        left < 0 || top < 0 || left > backWidth - width || top > backHeight - height) {
        return D3DERR_INVALIDCALL;
    }
    backBuffer_.materialize();
    const auto blendRow = useAvx2() ? blendRowAvx2 : blendRowSse2;
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = backBuffer_.row(static_cast<UINT>(top + y)) + left;
        const std::uint32_t* source = pixels + static_cast<std::ptrdiff_t>(y) * width;
        blendRow(row, source, width);
    }
    backBuffer_.touch(left, top, left + width, top + height);
    return S_OK;
}

HRESULT BlendOverlay(IDirect3DDevice9* device, int left, int top, const OverlayImage& image) {
    auto* own = dynamic_cast<Device*>(device);
    if (own == nullptr) return D3DERR_INVALIDCALL;
    return own->blendOverlay(left, top, image.width, image.height, image.pixels);
}

}  // namespace d3d
