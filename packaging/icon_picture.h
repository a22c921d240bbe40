// SPDX-License-Identifier: MIT
#pragma once

// The icon: the program's first frame, drawn by the software renderer on
// SDL's dummy video driver through the frame loop's drawScene, cropped to a
// square around the lattice and scaled down by averaging. Drawn in the folder
// of the effect files, as the program runs.

#include <cstdint>
#include <vector>

// The hicolor sizes desktops use.
inline constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

struct Frame {
    std::vector<std::uint32_t> pixels;  // the window's size, row after row
    std::uint32_t at(int x, int y) const;
};

// Throws std::runtime_error when SDL, the device or an effect cannot be had.
Frame drawFirstFrame();

// The icon of size x size X8R8G8B8 pixels, row after row; throws
// std::runtime_error when the frame shows no lattice that fits.
std::vector<std::uint32_t> iconPicture(const Frame& frame, int size);
