// SPDX-License-Identifier: MIT
#include "tests/gfx/frame_pixels.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gfx/graphics.h"
#include "tools/software_device.h"

// Places world points in the window with the camera's current matrices and reads the whole back
// buffer, so a test can look up the pixel at a projected point.
Pixel project(Vec3 p) {
    D3DXMATRIX viewProjection;
    D3DXMatrixMultiply(&viewProjection, &g_graphics.camera.view, &g_graphics.camera.projection);
    const auto& m = viewProjection.m;
    const float cx = p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0];
    const float cy = p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1];
    const float cw = p.x * m[0][3] + p.y * m[1][3] + p.z * m[2][3] + m[3][3];
    // Dividing by cw gives -1 to 1, so x = 0 lands on column 400. Rows grow downwards, hence 1 -
    // y.
    return {static_cast<int>(std::floor((cx / cw + 1.0f) * (kWindowWidth / 2))),
            static_cast<int>(std::floor((1.0f - cy / cw) * (kWindowHeight / 2)))};
}

std::vector<std::uint32_t> readBackBuffer() {
    std::vector<std::uint32_t> pixels = readBackBuffer(g_graphics.device);
    EXPECT_EQ(pixels.size(), std::size_t{kWindowWidth} * kWindowHeight)
        << "the back buffer cannot be read whole";
    return pixels;
}
