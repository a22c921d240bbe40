// SPDX-License-Identifier: MIT
#pragma once

// Triangle rasterization in screen space: vertices snapped to 1/256 pixel,
// pixel centres at +0.5, the top-left fill rule, so two triangles that share
// an edge cover each pixel along it exactly once. Each row's covered span is
// stepped exactly from the edge functions in integers, so a long thin line
// costs its rows and pixels, not its bounding box. Depth interpolates
// linearly in screen space, varyings perspective-correctly.

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "platform/d3d/d3d9.h"
#include "platform/d3d/stage.h"
#include "platform/d3d/viewport.h"

namespace d3d {

inline constexpr int kMaxVaryingFloats = kMaxVaryings * 4;

// Where a vertex lands: all that a walk without planes reads.
struct ScreenPoint {
    float x, y;  // pixels
    float z;     // depth, 0..1
    float invW;  // 1 / clip w
};

struct ScreenVertex : ScreenPoint {
    float varyings[kMaxVaryingFloats];  // each varying times invW
};

inline ScreenVertex toScreen(const StageVertex& v, int varyingCount, float width, float height) {
    ScreenVertex s;
    s.invW = 1.0f / v.clip.w;
    s.x = viewportX(v.clip.x * s.invW, width);
    s.y = viewportY(v.clip.y * s.invW, height);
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

// floor(v * kSub + 0.5) for |v| <= kMaxCoordinate, without a call to floor
// (the x86-64 baseline has no instruction for it): the truncation is exact
// there, and one below it where it rounded a negative value up.
inline std::int64_t snap(float v) {
    const float scaled = v * kSub + 0.5f;
    const auto truncated = static_cast<std::int64_t>(scaled);
    return truncated - (static_cast<float>(truncated) > scaled ? 1 : 0);
}

inline bool usable(const ScreenPoint& v) {
    return std::isfinite(v.z) && std::isfinite(v.invW) && std::fabs(v.x) <= kMaxCoordinate &&
           std::fabs(v.y) <= kMaxCoordinate;
}

// floor(K / d) for d > 0 as K grows by the same amount every row: two
// divisions when it is set up, none per row.
class EdgeStepper {
public:
    EdgeStepper() = default;
    EdgeStepper(std::int64_t k, std::int64_t stepK, std::int64_t d)
        : q_(floorDiv(k, d)),
          r_(k - q_ * d),
          d_(d),
          stepQ_(floorDiv(stepK, d)),
          stepR_(stepK - stepQ_ * d) {}

    std::int64_t quotient() const { return q_; }
    void next() {
        q_ += stepQ_;
        r_ += stepR_;
        const bool carry = r_ >= d_;  // a select, not a branch: it flips often
        r_ -= carry ? d_ : 0;
        q_ += carry;
    }

private:
    friend class PackedStepper;
    // Left unset by the default constructor: a walk reads only the edges it set up.
    std::int64_t q_, r_, d_, stepQ_, stepR_;
};

// An EdgeStepper whose quotient and remainder share one word: the quotient
// in the high 32 bits, the remainder in the low ones raised by 2^32 - d, so
// that the step's add itself carries into the quotient when the remainder
// reaches d, and only the raise is put back then. It holds where d is
// below 2^31 (a remainder and its step are then told apart from raised
// ones) and the quotient stays within 32 bits for the rows stepped, which
// is so for edges of any size on screen.
class PackedStepper {
public:
    static bool fits(const EdgeStepper& s, std::int64_t rows) {
        constexpr std::int64_t kLimit = std::int64_t{1} << 30;
        const std::int64_t stepQ = s.stepQ_ < 0 ? -s.stepQ_ : s.stepQ_;
        return s.d_ < (std::int64_t{1} << 31) && s.q_ < kLimit && s.q_ > -kLimit &&
               stepQ < kLimit && rows < kLimit && (stepQ + 1) * rows < kLimit;
    }
    explicit PackedStepper(const EdgeStepper& s)
        : raise_(static_cast<std::uint32_t>(kOne - s.d_)),
          value_(s.q_ * kOne + s.r_ + raise_),
          step_(s.stepQ_ * kOne + s.stepR_) {}

    std::int64_t quotient() const { return value_ >> 32; }
    void next() {
        value_ += step_;
        value_ += static_cast<std::uint32_t>(value_) < raise_ ? std::int64_t{raise_} : 0;
    }
    void unpackInto(EdgeStepper& s) const {
        s.q_ = quotient();
        s.r_ = static_cast<std::uint32_t>(value_) - raise_;
    }

private:
    static constexpr std::int64_t kOne = std::int64_t{1} << 32;
    std::uint32_t raise_;
    std::int64_t value_, step_;
};

// One edge of a polygon, from corner i to corner j: its edge function at a
// pixel centre, E(px) = K - kSub * dy * px, must be >= 0; K grows by
// kSub * dx per row. Sloped edges bound the span through
// floor(K / (kSub * |dy|)), horizontal ones let a row in whole or not at all.
struct PolygonEdge {
    std::int64_t dx, dy;
    std::int64_t firstK;       // K at the walk's first row
    std::int64_t top, bottom;  // the rows it spans, as sub-pixel y

    std::int64_t kAt(std::int64_t rowsIn) const { return firstK + rowsIn * dx * kSub; }
    std::int64_t divisor() const { return kSub * (dy > 0 ? dy : -dy); }
};

template <bool kClampColumns, class Stepper, class Row>
inline void stepEachRow(Stepper& hiStep, Stepper& loStep, std::int64_t first, std::int64_t last,
                        std::int64_t firstColumn, std::int64_t lastColumn, Row& row) {
    for (std::int64_t py = first; py <= last; ++py) {
        std::int64_t hi = hiStep.quotient(), lo = -loStep.quotient();
        if constexpr (kClampColumns) {
            hi = std::min(lastColumn, hi);
            lo = std::max(firstColumn, lo);
        }
        hiStep.next();
        loStep.next();
        if (lo <= hi) row(py, lo, hi);
    }
}

// The rows of stepRows whose edges do not fit packed words.
template <bool kClampColumns, class Row>
[[gnu::noinline]] void stepRowsWide(EdgeStepper& hiEdge, EdgeStepper& loEdge, std::int64_t first,
                                    std::int64_t last, std::int64_t firstColumn,
                                    std::int64_t lastColumn, Row row) {
    EdgeStepper hiStep = hiEdge, loStep = loEdge;  // in registers while the rows are written
    stepEachRow<kClampColumns>(hiStep, loStep, first, last, firstColumn, lastColumn, row);
    hiEdge = hiStep;
    loEdge = loStep;
}

// Rows first .. last between two stepped edges. Rows are most of a thin
// line's cost, so this loop is kept apart from the walk (its registers are
// its own, and row is a copy that no pixel store can be taken to change),
// the edges are stepped packed where they fit (the rest apart again, so as
// to leave this loop its registers), and columns are clamped only where the
// polygon reaches past a side of the target.
template <bool kClampColumns, class Row>
[[gnu::noinline]] void stepRows(EdgeStepper& hiEdge, EdgeStepper& loEdge, std::int64_t first,
                                std::int64_t last, std::int64_t firstColumn,
                                std::int64_t lastColumn, Row row) {
    const std::int64_t rows = last - first + 1;
    if (rows <= 0) return;
    if (!PackedStepper::fits(hiEdge, rows) || !PackedStepper::fits(loEdge, rows)) {
        stepRowsWide<kClampColumns>(hiEdge, loEdge, first, last, firstColumn, lastColumn, row);
        return;
    }
    PackedStepper hiStep(hiEdge), loStep(loEdge);
    stepEachRow<kClampColumns>(hiStep, loStep, first, last, firstColumn, lastColumn, row);
    hiStep.unpackInto(hiEdge);
    loStep.unpackInto(loEdge);
}

// Calls row(py, lo, hi) for each row of pixel centres inside the strictly
// convex polygon X, Y (kCount corners, snapped, clockwise on screen:
// positive area) and inside width x height, by the top-left rule; before
// them the sink's covers(x1, y1, x2, y2) with a rectangle that holds them all.
//
// Between two corners' heights exactly one edge bounds each side (the other
// edges' lines pass strictly outside there, as the polygon is strictly
// convex), so those rows step just those two; a row through a corner's
// height is worked out from every edge. The corner count is a constant so
// that the loops over the corners unroll.
template <int kCount, class Sink, class Row>
void walkConvex(const std::int64_t* X, const std::int64_t* Y, int width, int height, Sink& sink,
                Row&& row) {
    constexpr int count = kCount;
    const std::int64_t minX = *std::min_element(X, X + count);
    const std::int64_t maxX = *std::max_element(X, X + count);
    const std::int64_t minY = *std::min_element(Y, Y + count);
    const std::int64_t maxY = *std::max_element(Y, Y + count);
    const std::int64_t leftmostColumn = -floorDiv(kHalf - minX, kSub);
    const std::int64_t rightmostColumn = floorDiv(maxX - kHalf, kSub);
    const std::int64_t firstColumn = std::max<std::int64_t>(0, leftmostColumn);
    const std::int64_t lastColumn = std::min<std::int64_t>(width - 1, rightmostColumn);
    // A row's span between two edges lies between the corners' columns.
    const bool insideColumns = firstColumn == leftmostColumn && lastColumn == rightmostColumn;
    const std::int64_t firstRow = std::max<std::int64_t>(0, -floorDiv(kHalf - minY, kSub));
    const std::int64_t lastRow = std::min<std::int64_t>(height - 1, floorDiv(maxY - kHalf, kSub));
    if (firstColumn > lastColumn || firstRow > lastRow) return;
    sink.covers(static_cast<int>(firstColumn), static_cast<int>(firstRow),
                static_cast<int>(lastColumn) + 1, static_cast<int>(lastRow) + 1);

    constexpr int kMaxCorners = 4;
    static_assert(kCount >= 3 && kCount <= kMaxCorners);
    PolygonEdge edges[kMaxCorners];
    const std::int64_t firstCentreY = firstRow * kSub + kHalf;
    for (int i = 0; i < count; ++i) {
        const int j = i + 1 == count ? 0 : i + 1;
        PolygonEdge& e = edges[i];
        e.dx = X[j] - X[i];
        e.dy = Y[j] - Y[i];
        const bool topLeft = (e.dy == 0 && e.dx > 0) || e.dy < 0;
        // A centre exactly on the edge counts only on top and left edges.
        e.firstK = e.dx * (firstCentreY - Y[i]) - e.dy * (kHalf - X[i]) + (topLeft ? 0 : -1);
        e.top = std::min(Y[i], Y[j]);
        e.bottom = std::max(Y[i], Y[j]);
    }

    EdgeStepper steppers[kMaxCorners];
    // The row each stepper is at; none yet.
    std::int64_t stepperRow[kMaxCorners] = {-1, -1, -1, -1};
    std::int64_t py = firstRow;
    while (py <= lastRow) {
        const std::int64_t cy = py * kSub + kHalf;
        const bool throughCorner = std::find(Y, Y + count, cy) != Y + count;
        if (throughCorner) {
            std::int64_t lo = firstColumn, hi = lastColumn;
            for (int i = 0; i < count; ++i) {
                const PolygonEdge& e = edges[i];
                const std::int64_t k = e.kAt(py - firstRow);
                if (e.dy == 0) {
                    if (k < 0) lo = hi + 1;
                } else if (e.dy > 0) {
                    hi = std::min(hi, floorDiv(k, e.divisor()));
                } else {
                    lo = std::max(lo, -floorDiv(k, e.divisor()));
                }
            }
            if (lo <= hi) row(py, lo, hi);
            ++py;
            continue;
        }
        // The band of rows up to the next corner's height, and the two
        // edges that span it.
        std::int64_t next = maxY;
        for (int i = 0; i < count; ++i) {
            if (Y[i] > cy) next = std::min(next, Y[i]);
        }
        const std::int64_t bandEnd = std::min(lastRow, floorDiv(next - 1 - kHalf, kSub));
        int right = -1, left = -1;
        for (int i = 0; i < count; ++i) {
            const PolygonEdge& e = edges[i];
            if (e.top < cy && e.bottom > cy) (e.dy > 0 ? right : left) = i;
        }
        if (right < 0 || left < 0) break;  // past the polygon's bottom
        // An edge that bounded the band just above goes on where it stopped,
        // without dividing again.
        const auto stepperAt = [&](int i) {
            if (stepperRow[i] == py) return steppers[i];
            const PolygonEdge& e = edges[i];
            return EdgeStepper(e.kAt(py - firstRow), e.dx * kSub, e.divisor());
        };
        // Copies, kept in registers.
        EdgeStepper hiStep = stepperAt(right), loStep = stepperAt(left);
        if (insideColumns) {
            stepRows<false>(hiStep, loStep, py, bandEnd, firstColumn, lastColumn, row);
        } else {
            stepRows<true>(hiStep, loStep, py, bandEnd, firstColumn, lastColumn, row);
        }
        py = std::max(py, bandEnd + 1);
        steppers[right] = hiStep;
        steppers[left] = loStep;
        stepperRow[right] = stepperRow[left] = py;
    }
}

inline std::int64_t doubleArea(const std::int64_t* X, const std::int64_t* Y, int a, int b, int c) {
    return (X[b] - X[a]) * (Y[c] - Y[a]) - (Y[b] - Y[a]) * (X[c] - X[a]);
}

inline bool culled(D3DCULL cull, std::int64_t area) {
    // y points down, so a positive area is clockwise as seen on screen.
    return (cull == D3DCULL_CCW && area < 0) || (cull == D3DCULL_CW && area > 0);
}

}  // namespace raster

// The sink says which planes it reads (needsDepth(), needsVaryings()), is
// told the rectangle the triangle may touch (covers) and gets each covered
// row inside width x height as span(y, lo, hi, base, step): base holds
// depth, 1/w and each varying float times 1/w at pixel lo, step their change
// per pixel; planes the sink does not read are left unset.
template <class Sink>
void rasterizeTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
                       int varyingFloats, D3DCULL cull, int width, int height, Sink& sink) {
    using namespace raster;
    if (!usable(a) || !usable(b) || !usable(c)) return;

    const ScreenVertex* v[3] = {&a, &b, &c};
    std::int64_t X[3] = {snap(a.x), snap(b.x), snap(c.x)};
    std::int64_t Y[3] = {snap(a.y), snap(b.y), snap(c.y)};
    const std::int64_t area = doubleArea(X, Y, 0, 1, 2);
    if (area == 0 || culled(cull, area)) return;
    if (area < 0) {
        std::swap(v[1], v[2]);
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
    }

    // Planes of depth, 1/w and each varying / w over the snapped triangle.
    const int firstPlane = sink.needsDepth() ? 0 : 1;
    const int planes = sink.needsVaryings() ? 2 + varyingFloats : sink.needsDepth() ? 1 : 0;
    double q0[2 + kMaxVaryingFloats], dqdx[2 + kMaxVaryingFloats], dqdy[2 + kMaxVaryingFloats];
    float rowBase[2 + kMaxVaryingFloats] = {}, step[2 + kMaxVaryingFloats] = {};
    if (firstPlane < planes) {
        const double x0 = X[0] / double(kSub), y0 = Y[0] / double(kSub);
        const double ex1 = X[1] / double(kSub) - x0, ey1 = Y[1] / double(kSub) - y0;
        const double ex2 = X[2] / double(kSub) - x0, ey2 = Y[2] / double(kSub) - y0;
        const double area2 = ex1 * ey2 - ex2 * ey1;
        for (int q = firstPlane; q < planes; ++q) {
            auto value = [q](const ScreenVertex* s) {
                return q == 0 ? s->z : q == 1 ? s->invW : s->varyings[q - 2];
            };
            const double base = value(v[0]);
            const double d1 = value(v[1]) - base, d2 = value(v[2]) - base;
            dqdx[q] = (d1 * ey2 - d2 * ey1) / area2;
            dqdy[q] = (d2 * ex1 - d1 * ex2) / area2;
            q0[q] = base - dqdx[q] * x0 - dqdy[q] * y0;  // the plane's value at (0, 0)
            step[q] = static_cast<float>(dqdx[q]);
        }
    }

    walkConvex<3>(
        X, Y, width, height, sink, [&](std::int64_t py, std::int64_t lo, std::int64_t hi) {
            const double centreY = double(py) + 0.5, centreX = double(lo) + 0.5;
            for (int q = firstPlane; q < planes; ++q) {
                rowBase[q] = static_cast<float>(q0[q] + dqdx[q] * centreX + dqdy[q] * centreY);
            }
            sink.span(static_cast<int>(py), static_cast<int>(lo), static_cast<int>(hi), rowBase,
                      step);
        });
}

// Out of line, so that the vectorised loop takes no registers from the
// rows around it.
[[gnu::noinline]] inline void fillBetween(std::uint32_t* from, std::uint32_t* to,
                                          std::uint32_t color) {
    std::fill(from, to, color);
}

// The two triangles (a, b, c) and (c, b, d) of one colour, for a sink that
// reads no planes: when their snapped corners make a strictly convex quad
// a, c, d, b they cover exactly the pixels of that quad by the same rule
// (the top-left rule places a centre on an edge as if it sat a hair right
// and below), so the quad is walked once. False, drawing nothing, when
// they do not; the caller then draws the two triangles. A sink whose rows
// are only filled with one colour says so by directFill().
template <class Sink>
bool rasterizeFlatQuad(const ScreenPoint& a, const ScreenPoint& b, const ScreenPoint& c,
                       const ScreenPoint& d, D3DCULL cull, int width, int height, Sink& sink) {
    using namespace raster;
    if (!usable(a) || !usable(b) || !usable(c) || !usable(d)) return false;
    std::int64_t X[4] = {snap(a.x), snap(c.x), snap(d.x), snap(b.x)};  // around the quad
    std::int64_t Y[4] = {snap(a.y), snap(c.y), snap(d.y), snap(b.y)};
    const std::int64_t turns[4] = {doubleArea(X, Y, 3, 0, 1), doubleArea(X, Y, 0, 1, 2),
                                   doubleArea(X, Y, 1, 2, 3), doubleArea(X, Y, 2, 3, 0)};
    const bool clockwise = turns[0] > 0 && turns[1] > 0 && turns[2] > 0 && turns[3] > 0;
    const bool counterClockwise = turns[0] < 0 && turns[1] < 0 && turns[2] < 0 && turns[3] < 0;
    if (!clockwise && !counterClockwise) return false;
    // The triangles wind against the quad's order a, c, d, b.
    if (culled(cull, clockwise ? -1 : 1)) return true;
    if (counterClockwise) {
        std::swap(X[1], X[3]);
        std::swap(Y[1], Y[3]);
    }
    if (const auto fill = sink.directFill()) {  // the common case: the rows' pixels get one colour
        // Copied out, so that the stores cannot be taken to change them.
        std::uint32_t* const pixels = fill->pixels;
        const std::ptrdiff_t pitch = fill->pitch;
        const std::uint32_t color = fill->color;
        const auto fillRow = [pixels, pitch, color, width, height](std::int64_t py, std::int64_t lo,
                                                                   std::int64_t hi) {
            // The walk's promise; checked in the sanitized and fuzzing builds.
            assert(py >= 0 && py < height && lo >= 0 && lo <= hi && hi < width);
            (void)width, (void)height;
            // Most rows of a thin line are one or two pixels: both ends
            // first, a loop only for what lies between.
            std::uint32_t* row = pixels + py * pitch;
            row[lo] = color;
            row[hi] = color;
            if (hi - lo > 1) fillBetween(row + lo + 1, row + hi, color);
        };
        walkConvex<4>(X, Y, width, height, sink, fillRow);
        return true;
    }
    const float unread[2 + kMaxVaryingFloats] = {};
    walkConvex<4>(X, Y, width, height, sink,
                  [&](std::int64_t py, std::int64_t lo, std::int64_t hi) {
                      sink.span(static_cast<int>(py), static_cast<int>(lo), static_cast<int>(hi),
                                unread, unread);
                  });
    return true;
}

}  // namespace d3d
