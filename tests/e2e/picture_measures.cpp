// SPDX-License-Identifier: MIT
#include "tests/e2e/picture_measures.h"

#include <algorithm>

// Measures a picture by exact colour match, so a pixel one step off in any channel is not counted;
// a centroid is the mean column and row of the matching pixels.
int count(const Picture& picture, std::uint32_t color) {
    return static_cast<int>(std::count(picture.pixels.begin(), picture.pixels.end(), color));
}

Centroid centroid(const Picture& picture, std::uint32_t color) {
    Centroid c;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.at(x, y) != color) continue;
            c.x += x;
            c.y += y;
            ++c.pixels;
        }
    }
    // Without a match the centre stays at 0, 0, and only `pixels` tells that from a real one.
    if (c.pixels > 0) {
        c.x /= c.pixels;
        c.y /= c.pixels;
    }
    return c;
}
