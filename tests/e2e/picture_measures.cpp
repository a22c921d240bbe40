#include "picture_measures.h"

#include <algorithm>
#include <cmath>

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
    if (c.pixels > 0) {
        c.x /= c.pixels;
        c.y /= c.pixels;
    }
    return c;
}

double distance(const Centroid& a, const Centroid& b) { return std::hypot(a.x - b.x, a.y - b.y); }

Box boundingBox(const Picture& picture, std::uint32_t color, bool inverted) {
    Box box{picture.width, picture.height, -1, -1};
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if ((picture.at(x, y) == color) == inverted) continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    }
    return box;
}
