#pragma once

// Triangle rasterization in screen space: vertices snapped to 1/256 pixel,
// pixel centres at +0.5, the top-left fill rule, so two triangles that share
// an edge cover each pixel along it exactly once. Each row's covered span is
// solved from the edge functions, so a long thin line costs its pixels, not
// its bounding box. Depth interpolates linearly in screen space, varyings
// perspective-correctly.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/d3d/d3d9.h"
#include "platform/d3d/stage.h"

namespace d3d {

inline constexpr int kMaxVaryingFloats = kMaxVaryings * 4;

struct ScreenVertex {
    float x, y;  // pixels
    float z;     // depth, 0..1
    float invW;  // 1 / clip w
    float varyings[kMaxVaryingFloats];  // each varying times invW
};

inline ScreenVertex toScreen(const StageVertex& v, int varyingCount, float width, float height) {
    ScreenVertex s;
    s.invW = 1.0f / v.clip.w;
    s.x = (v.clip.x * s.invW + 1.0f) * 0.5f * width;
    s.y = (1.0f - v.clip.y * s.invW) * 0.5f * height;
    s.z = v.clip.z * s.invW;
    const float* from = &v.varyings[0].x;
    for (int i = 0; i < varyingCount * 4; ++i) s.varyings[i] = from[i] * s.invW;
    return s;
}

namespace raster {

inline constexpr std::int64_t kSub = 256;  // sub-pixel steps per pixel
inline constexpr std::int64_t kHalf = kSub / 2;
// Beyond this the edge products could overflow; nothing legitimate gets near.
inline constexpr float kMaxCoordinate = 1 << 19;

inline std::int64_t floorDiv(std::int64_t a, std::int64_t b) {  // b > 0
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

inline std::int64_t snap(float v) { return static_cast<std::int64_t>(std::floor(v * kSub + 0.5f)); }

inline bool usable(const ScreenVertex& v) {
    return std::isfinite(v.z) && std::isfinite(v.invW) && std::fabs(v.x) <= kMaxCoordinate &&
           std::fabs(v.y) <= kMaxCoordinate;
}

// What the sink gets per covered pixel: the perspective-correct varyings,
// computed only when asked for (after the depth test).
class PixelVaryings {
public:
    PixelVaryings(const float* base, const float* step, int count, int index)
        : base_(base), step_(step), count_(count), index_(static_cast<float>(index)) {}

    void read(float* out) const {
        const float w = 1.0f / (base_[1] + step_[1] * index_);
        for (int i = 0; i < count_; ++i) out[i] = (base_[2 + i] + step_[2 + i] * index_) * w;
    }

private:
    const float* base_;
    const float* step_;
    int count_;
    float index_;
};

}  // namespace raster

// The sink's pixel(x, y, depth, const raster::PixelVaryings&) is called for
// each covered pixel inside width x height.
template <class Sink>
void rasterizeTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, int varyingFloats,
                       D3DCULL cull, int width, int height, Sink& sink) {
    using namespace raster;
    if (!usable(a) || !usable(b) || !usable(c)) return;

    const ScreenVertex* v[3] = {&a, &b, &c};
    std::int64_t X[3] = {snap(a.x), snap(b.x), snap(c.x)};
    std::int64_t Y[3] = {snap(a.y), snap(b.y), snap(c.y)};
    const std::int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
    if (area == 0) return;
    // y points down, so a positive area is clockwise as seen on screen.
    if ((cull == D3DCULL_CCW && area < 0) || (cull == D3DCULL_CW && area > 0)) return;
    if (area < 0) {
        std::swap(v[1], v[2]);
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
    }

    struct Edge {
        std::int64_t dx, dy, x0, y0, bias;
    } edges[3];
    for (int k = 0; k < 3; ++k) {
        const int i = (k + 1) % 3, j = (k + 2) % 3;  // edge k faces vertex k
        Edge& e = edges[k];
        e.dx = X[j] - X[i];
        e.dy = Y[j] - Y[i];
        e.x0 = X[i];
        e.y0 = Y[i];
        const bool topLeft = (e.dy == 0 && e.dx > 0) || e.dy < 0;
        e.bias = topLeft ? 0 : -1;  // a centre exactly on the edge counts only on top and left edges
    }

    const std::int64_t minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
    const std::int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
    const std::int64_t firstColumn = std::max<std::int64_t>(0, -floorDiv(kHalf - minX, kSub));
    const std::int64_t lastColumn = std::min<std::int64_t>(width - 1, floorDiv(maxX - kHalf, kSub));
    const std::int64_t firstRow = std::max<std::int64_t>(0, -floorDiv(kHalf - minY, kSub));
    const std::int64_t lastRow = std::min<std::int64_t>(height - 1, floorDiv(maxY - kHalf, kSub));
    if (firstColumn > lastColumn || firstRow > lastRow) return;

    // Planes of depth, 1/w and each varying / w over the snapped triangle.
    const int quantities = 2 + varyingFloats;
    double q0[2 + kMaxVaryingFloats], dqdx[2 + kMaxVaryingFloats], dqdy[2 + kMaxVaryingFloats];
    {
        const double x0 = X[0] / double(kSub), y0 = Y[0] / double(kSub);
        const double ex1 = X[1] / double(kSub) - x0, ey1 = Y[1] / double(kSub) - y0;
        const double ex2 = X[2] / double(kSub) - x0, ey2 = Y[2] / double(kSub) - y0;
        const double area2 = ex1 * ey2 - ex2 * ey1;
        for (int q = 0; q < quantities; ++q) {
            auto value = [q](const ScreenVertex* s) { return q == 0 ? s->z : q == 1 ? s->invW : s->varyings[q - 2]; };
            const double base = value(v[0]);
            const double d1 = value(v[1]) - base, d2 = value(v[2]) - base;
            dqdx[q] = (d1 * ey2 - d2 * ey1) / area2;
            dqdy[q] = (d2 * ex1 - d1 * ex2) / area2;
            q0[q] = base - dqdx[q] * x0 - dqdy[q] * y0;  // the plane's value at (0, 0)
        }
    }
    float rowBase[2 + kMaxVaryingFloats], step[2 + kMaxVaryingFloats];
    for (int q = 0; q < quantities; ++q) step[q] = static_cast<float>(dqdx[q]);

    for (std::int64_t py = firstRow; py <= lastRow; ++py) {
        const std::int64_t cy = py * kSub + kHalf;
        std::int64_t lo = firstColumn, hi = lastColumn;
        for (const Edge& e : edges) {
            // E(px) = K - kSub * dy * px must be >= 0.
            const std::int64_t K = e.dx * (cy - e.y0) - e.dy * (kHalf - e.x0) + e.bias;
            if (e.dy == 0) {
                if (K < 0) lo = hi + 1;
            } else if (e.dy > 0) {
                hi = std::min(hi, floorDiv(K, kSub * e.dy));
            } else {
                lo = std::max(lo, -floorDiv(K, -kSub * e.dy));
            }
        }
        if (lo > hi) continue;

        const double centreY = double(py) + 0.5, centreX = double(lo) + 0.5;
        for (int q = 0; q < quantities; ++q) {
            rowBase[q] = static_cast<float>(q0[q] + dqdx[q] * centreX + dqdy[q] * centreY);
        }
        for (std::int64_t px = lo; px <= hi; ++px) {
            const int i = static_cast<int>(px - lo);
            const float depth = rowBase[0] + step[0] * static_cast<float>(i);
            sink.pixel(static_cast<int>(px), static_cast<int>(py), depth,
                       PixelVaryings(rowBase, step, varyingFloats, i));
        }
    }
}

}  // namespace d3d
