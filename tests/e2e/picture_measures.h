#pragma once

// What the e2e tests measure in a picture of the window: how many pixels of
// a colour, where they are, how far they reach.

#include <cstdint>

#include "x_display.h"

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
double distance(const Centroid& a, const Centroid& b);

// The box around the pixels that are (or, with inverted, are not) of a colour;
// empty (right < left) when there are none.
struct Box {
    int left = 0, top = 0, right = -1, bottom = -1;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};
Box boundingBox(const Picture& picture, std::uint32_t color, bool inverted = false);
