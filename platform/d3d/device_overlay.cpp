// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cstring>

#include "platform/d3d/device.h"
#include "platform/d3d/overlay_blend_kernel.h"
#include "platform/simd/cpu_features.h"

namespace d3d {

// The baseline builds of the row blend; AVX2's is in overlay_blend_avx2.cpp.
template OverlayRowBlend overlayRowBlend<simd::ScalarLanes>();
#if defined(__x86_64__)
template OverlayRowBlend overlayRowBlend<simd::Sse2Lanes>();
extern template OverlayRowBlend overlayRowBlend<simd::Avx2Lanes>();
#elif defined(__aarch64__)
template OverlayRowBlend overlayRowBlend<simd::NeonLanes>();
#elif defined(__wasm_simd128__)
template OverlayRowBlend overlayRowBlend<simd::Simd128Lanes>();
#endif

namespace {

// x * y / 255 rounded to nearest, for x and y in 0..255.
constexpr std::uint32_t scale255(std::uint32_t x, std::uint32_t y) {
    const std::uint32_t product = x * y + 128;
    return (product + (product >> 8)) >> 8;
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

namespace {

// Where an overlay goes; its pixels follow it in the frame's record.
struct OverlayPlacement {
    int left, top, width, height;
};

}  // namespace

// The recorded overlay blended over the back buffer. The record keeps no
// alignment, so each source row is copied out before the lanes load it.
void FrameExecutor::executeOverlay(FrameRecord::Reader& reader) {
    const auto at = reader.get<OverlayPlacement>();
    const std::size_t rowBytes = static_cast<std::size_t>(at.width) * sizeof(std::uint32_t);
    const BYTE* source = reader.take(rowBytes * static_cast<std::size_t>(at.height));
    backBuffer_.materialize();
    backBuffer_.touch(0, 0, width(), height());
    overlayRow_.resize(static_cast<std::size_t>(at.width));
    const OverlayRowBlend blendRow =
        simd::withLanes(simd::selected(), []<class L>(L) { return overlayRowBlend<L>(); });
    for (int y = 0; y < at.height; ++y) {
        std::memcpy(overlayRow_.data(), source + static_cast<std::size_t>(y) * rowBytes, rowBytes);
        blendRow(backBuffer_.row(static_cast<UINT>(at.top + y)) + at.left, overlayRow_.data(),
                 at.width);
    }
}

HRESULT Device::blendOverlay(int left, int top, int width, int height,
                             const std::uint32_t* pixels) {
    const int backWidth = static_cast<int>(backBuffer_.width);
    const int backHeight = static_cast<int>(backBuffer_.height);
    if (!inScene_ || backBuffer_.locked || pixels == nullptr || width < 0 || height < 0 ||
        left < 0 || top < 0 || left > backWidth - width || top > backHeight - height) {
        return D3DERR_INVALIDCALL;
    }
    // Its place and pixels are the whole of what it writes: compared with
    // the frame's other calls like theirs.
    FrameRecord& frame = recordWrite();
    frame.put(FrameRecord::Entry::Overlay, OverlayPlacement{left, top, width, height});
    frame.putBytes(pixels, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                               sizeof *pixels);
    return S_OK;
}

HRESULT BlendOverlay(IDirect3DDevice9* device, int left, int top, const OverlayImage& image) {
    auto* own = dynamic_cast<Device*>(device);
    if (own == nullptr) return D3DERR_INVALIDCALL;
    return own->blendOverlay(left, top, image.width, image.height, image.pixels);
}

}  // namespace d3d
