// SPDX-License-Identifier: MIT
#pragma once

// The device's own pixel planes, the 32-bit back buffer and the 16-bit depth
// buffer: their pixels, and the clears held back or cut to what was drawn.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/d3d/d3d9.h"

namespace d3d {

// A plane remembers what a whole-plane fill left in it and the rectangle
// drawn since, so that filling it again with the same value rewrites only
// that rectangle; a lock may change anything, so it forgets. A fill can also
// be held back until the plane is next read or written (materialize()).
template <class Pixel>
struct PixelPlane {
    PixelPlane(UINT w, UINT h, D3DFORMAT f) : PixelPlane(w, h, f, nullptr) {}
    // Over w * h pixels of memory that outlives the plane (the presenter's),
    // or over storage of its own where memory is null.
    PixelPlane(UINT w, UINT h, D3DFORMAT f, Pixel* memory)
        : width(w),
          height(h),
          format(f),
          storage_(memory != nullptr ? 0 : std::size_t{w} * h),
          pixels(memory != nullptr ? memory : storage_.data(), std::size_t{w} * h) {}
    PixelPlane(const PixelPlane&) = delete;
    PixelPlane& operator=(const PixelPlane&) = delete;

    Pixel* row(UINT y) { return pixels.data() + std::size_t{y} * width; }
    INT pitch() const { return static_cast<INT>(width * sizeof(Pixel)); }

    void fillAll(Pixel value) {
        pending.reset();
        if (filledWith && *filledWith == value) {
            fillRect(drawn.x1, drawn.y1, drawn.x2, drawn.y2, value);
        } else {
            fillRect(0, 0, static_cast<int>(width), static_cast<int>(height), value);
        }
        filledWith = value;
        drawn = {};
    }
    void fillAllLater(Pixel value) { pending = value; }
    void materialize() {
        if (pending) fillAll(*pending);
    }
    // Fills x1..x2-1 x y1..y2-1, already inside the plane, and counts it as drawn.
    void fillRect(int x1, int y1, int x2, int y2, Pixel value) {
        for (int y = y1; y < y2; ++y) {
            std::fill(row(static_cast<UINT>(y)) + x1, row(static_cast<UINT>(y)) + x2, value);
        }
        touch(x1, y1, x2, y2);
    }
    void touch(int x1, int y1, int x2, int y2) {
        if (x1 >= x2 || y1 >= y2) return;
        if (drawn.x1 >= drawn.x2) {
            drawn = {x1, y1, x2, y2};
            return;
        }
        drawn = {std::min(drawn.x1, x1), std::min(drawn.y1, y1), std::max(drawn.x2, x2),
                 std::max(drawn.y2, y2)};
    }
    void lock() {
        materialize();
        filledWith.reset();
        locked = true;
    }

    UINT width;
    UINT height;
    D3DFORMAT format;

private:
    std::vector<Pixel> storage_;

public:
    std::span<Pixel> pixels;
    bool locked = false;
    std::optional<Pixel> pending;     // a whole-plane fill not done yet
    std::optional<Pixel> filledWith;  // what the last whole-plane fill left
    struct {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    } drawn;  // written since that fill; empty when x1 >= x2
};

using ColorPlane = PixelPlane<std::uint32_t>;  // A8R8G8B8 or X8R8G8B8
using DepthPlane = PixelPlane<std::uint16_t>;  // D16

}  // namespace d3d
