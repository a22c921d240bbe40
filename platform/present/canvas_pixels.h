// SPDX-License-Identifier: MIT
#pragma once

// X8R8G8B8 words (bytes blue, green, red, unused in memory) as the bytes a
// canvas's ImageData holds: red, green, blue, alpha, opaque.

#include <cstdint>

namespace present {

inline std::uint32_t canvasPixel(std::uint32_t xrgb) {
    return 0xFF000000u | (xrgb & 0x0000FF00u) | (xrgb >> 16 & 0xFFu) | (xrgb & 0xFFu) << 16;
}

// Rows of width pixels, pitch bytes apart, into out (width * height words).
inline void toCanvasPixels(const std::uint32_t* rows, int width, int height, int pitch,
                           std::uint32_t* out) {
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            reinterpret_cast<const std::uint8_t*>(rows) + static_cast<std::intptr_t>(y) * pitch);
        for (int x = 0; x < width; ++x) *out++ = canvasPixel(row[x]);
    }
}

}  // namespace present
