// SPDX-License-Identifier: MIT
#pragma once

// Reads a PNG back as 32-bit A8R8G8B8 pixels (opaque when the file has no
// alpha), for comparing a frame with a stored picture.

#include <cstdint>
#include <string>
#include <vector>

struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // row after row, no padding
};

// False when the file cannot be read as a PNG.
bool readPng(const std::string& path, PngImage& image);
