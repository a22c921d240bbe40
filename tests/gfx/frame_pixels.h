// SPDX-License-Identifier: MIT
#pragma once

// Reading a drawn frame of g_graphics back: the back buffer's pixels and
// where the camera's matrices put a world point in the window.

#include <cstdint>
#include <vector>

#include "sim/vec3.h"

struct Pixel {
    int x, y;
};

Pixel project(Vec3 p);

// The back buffer, row by row, kWindowWidth x kWindowHeight A8R8G8B8 values.
std::vector<std::uint32_t> readBackBuffer();
