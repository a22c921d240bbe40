// SPDX-License-Identifier: MIT
#pragma once

// What the e2e tests measure in a picture of the window: how many pixels of
// a colour, and where they are.

#include <cstdint>

#include "tests/e2e/x_display.h"

constexpr std::uint32_t kBackground = 0x000080;
constexpr std::uint32_t kGrey = 0x808080;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kCyan = 0x00FFFF;
constexpr std::uint32_t kYellow = 0xFFFF00;
constexpr std::uint32_t kWhite = 0xFFFFFF;

int count(const Picture& picture, std::uint32_t color);

struct Centroid {
    double x = 0, y = 0;
    int pixels = 0;
};
Centroid centroid(const Picture& picture, std::uint32_t color);
