// SPDX-License-Identifier: MIT
// The rasterizer's rows against a brute-force coverage of the snapped
// corners: every pixel centre of the target tested against every edge by the
// top-left rule. Random triangles and one-walk quads on grids of whole, half
// and sixteenth pixels, so that corners and edges fall exactly on pixel
// centres as well as between them, inside the target and across its sides.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/d3d/rasterizer.h"

namespace {

constexpr int kWidth = 64, kHeight = 48;
using Coverage = std::vector<int>;  // times each pixel was covered, row after row
constexpr D3DCULL kCullModes[] = {D3DCULL_NONE, D3DCULL_CW, D3DCULL_CCW};

// Pixel centre (px, py) inside the triangle whose corners are snapped to
// 1/256 pixel, by the top-left rule; either winding, nothing when degenerate
// or culled (CW drops what is clockwise on screen, y down, CCW the other).
bool covers(const std::array<d3d::ScreenPoint, 3>& corners, D3DCULL cull, int px, int py) {
    std::int64_t x[3], y[3];
    for (int i = 0; i < 3; ++i) {
        x[i] = d3d::raster::snap(corners[i].x);
        y[i] = d3d::raster::snap(corners[i].y);
    }
    const std::int64_t area = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
    if (area == 0 || (cull == D3DCULL_CW && area > 0) || (cull == D3DCULL_CCW && area < 0)) {
        return false;
    }
    if (area < 0) {  // counter-clockwise on screen: walk it the other way round
        std::swap(x[1], x[2]);
        std::swap(y[1], y[2]);
    }
    const std::int64_t cx = px * 256 + 128, cy = py * 256 + 128;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const std::int64_t dx = x[j] - x[i], dy = y[j] - y[i];
        // Clockwise with y down: inside is where this is positive.
        const std::int64_t e = dx * (cy - y[i]) - dy * (cx - x[i]);
        const bool topOrLeft = dy < 0 || (dy == 0 && dx > 0);
        if (e < 0 || (e == 0 && !topOrLeft)) return false;
    }
    return true;
}

Coverage oracle(const std::vector<std::array<d3d::ScreenPoint, 3>>& triangles, D3DCULL cull) {
    Coverage counts(kWidth * kHeight, 0);
    for (const auto& t : triangles) {
        for (int py = 0; py < kHeight; ++py) {
            for (int px = 0; px < kWidth; ++px) counts[py * kWidth + px] += covers(t, cull, px, py);
        }
    }
    return counts;
}

// Records the rows it is given, and checks that they lie inside the
// rectangle announced before them. With a fill target, flat quads are
// filled straight into it instead.
class RecordingSink {
public:
    struct Fill {
        std::uint32_t* pixels;
        std::ptrdiff_t pitch;
        std::uint32_t color;
    };

    explicit RecordingSink(std::optional<Fill> fill = std::nullopt) : fill_(fill) {}

    bool needsDepth() const { return false; }
    bool needsVaryings() const { return false; }
    std::optional<Fill> directFill() const { return fill_; }
    void covers(int x1, int y1, int x2, int y2) { box_ = {x1, y1, x2, y2}; }
    void span(int y, int lo, int hi, const float*, const float*) {
        EXPECT_TRUE(y >= box_[1] && y < box_[3] && lo >= box_[0] && hi < box_[2] && lo <= hi)
            << "row " << y << " " << lo << ".." << hi << " outside the announced rectangle";
        for (int x = lo; x <= hi; ++x) ++counts[y * kWidth + x];
    }

    Coverage counts = Coverage(kWidth * kHeight, 0);

private:
    std::optional<Fill> fill_;
    std::array<int, 4> box_{0, 0, 0, 0};
};

// Random corners on a grid of whole, half or sixteenth pixels, some way past
// every side of the target.
class RandomCorners {
public:
    explicit RandomCorners(unsigned seed) : random_(seed) {}

    void nextGrid() { steps_ = std::array{1, 2, 16}[random_() % 3]; }
    float coordinate(int pixels) {
        const int margin = 12 * steps_;
        std::uniform_int_distribution<int> pick(-margin, pixels * steps_ + margin);
        return static_cast<float>(pick(random_)) / static_cast<float>(steps_);
    }
    d3d::ScreenPoint point() { return {coordinate(kWidth), coordinate(kHeight), 0.5f, 1.0f}; }
    // Within `reach` whole pixels of p, on the same grid.
    d3d::ScreenPoint near(const d3d::ScreenPoint& p, int reach) {
        std::uniform_int_distribution<int> pick(-reach * steps_, reach * steps_);
        return {p.x + static_cast<float>(pick(random_)) / steps_,
                p.y + static_cast<float>(pick(random_)) / steps_, 0.5f, 1.0f};
    }
    std::mt19937& random() { return random_; }

private:
    std::mt19937 random_;
    int steps_ = 1;
};

d3d::ScreenVertex vertex(const d3d::ScreenPoint& p) { return d3d::ScreenVertex{p, {}}; }

// Where the two sets differ, for the failure message.
std::string firstDifference(const Coverage& got, const Coverage& expected) {
    std::ostringstream text;
    for (int i = 0; i < kWidth * kHeight; ++i) {
        if (got[i] != expected[i]) {
            text << "pixel " << i % kWidth << "," << i / kWidth << " covered " << got[i]
                 << " times, expected " << expected[i];
            return text.str();
        }
    }
    return "none";
}

std::string describe(const std::vector<d3d::ScreenPoint>& corners) {
    std::ostringstream text;
    for (const d3d::ScreenPoint& p : corners) text << "(" << p.x << ", " << p.y << ") ";
    return text.str();
}

TEST(CoverageOracle, TrianglesCoverWhatTheTopLeftRuleCovers) {
    RandomCorners corners(20261226);
    int drawn = 0;
    for (int i = 0; i < 12000; ++i) {
        corners.nextGrid();
        // Large ones cross the target's sides; small and thin ones put
        // corners and edges close to pixel centres.
        const d3d::ScreenPoint a = corners.point();
        const int reach = std::array{3, 12, 80}[corners.random()() % 3];
        const std::array<d3d::ScreenPoint, 3> t = {a, corners.near(a, reach),
                                                   corners.near(a, reach)};
        RecordingSink sink;
        const D3DCULL cull = kCullModes[i % 3];
        d3d::rasterizeTriangle(vertex(t[0]), vertex(t[1]), vertex(t[2]), 0, cull, kWidth, kHeight,
                               sink);
        const Coverage expected = oracle({t}, cull);
        ASSERT_TRUE(sink.counts == expected)
            << "triangle " << i << ": " << describe({t[0], t[1], t[2]})
            << firstDifference(sink.counts, expected);
        drawn += std::count(expected.begin(), expected.end(), 1) > 0;
    }
    EXPECT_GT(drawn, 4000);  // most cases not culled covered something to compare
}

// Corners up to a few hundred thousand pixels away, edges through the
// target at every slope: the rows are stepped in whole 64-bit words where
// the edges are that long, and in a packed word where they fit one.
TEST(CoverageOracle, TrianglesReachingFarPastTheTargetCoverWhatTheRuleCovers) {
    std::mt19937 random(2026);
    std::uniform_real_distribution<float> inside(0.0f, 48.0f), far(-300000.0f, 300000.0f);
    int drawn = 0;
    for (int i = 0; i < 3000; ++i) {
        // One corner in or near the target, so that most triangles reach it.
        const d3d::ScreenPoint a = {inside(random), inside(random), 0.5f, 1.0f};
        const float scale = std::array{1.0f, 0.01f, 0.0001f}[i % 3];
        const d3d::ScreenPoint b = {a.x + far(random) * scale, a.y + far(random), 0.5f, 1.0f};
        const d3d::ScreenPoint c = {a.x + far(random), a.y + far(random) * scale, 0.5f, 1.0f};
        const std::array<d3d::ScreenPoint, 3> t = {a, b, c};
        RecordingSink sink;
        d3d::rasterizeTriangle(vertex(a), vertex(b), vertex(c), 0, D3DCULL_NONE, kWidth, kHeight,
                               sink);
        const Coverage expected = oracle({t}, D3DCULL_NONE);
        ASSERT_TRUE(sink.counts == expected) << "triangle " << i << ": " << describe({a, b, c})
                                             << firstDifference(sink.counts, expected);
        drawn += std::count(expected.begin(), expected.end(), 1) > 0;
    }
    EXPECT_GT(drawn, 1500);
}

// The quad a, c, d, b drawn as the triangles (a, b, c), (c, b, d), walked
// once: rows handed over, or filled straight into a target whose padding
// past each row must stay untouched.
TEST(CoverageOracle, OneWalkQuadsCoverWhatTheirTwoTrianglesCover) {
    RandomCorners corners(7);
    constexpr std::ptrdiff_t kPitch = kWidth + 5;
    constexpr std::uint32_t kFill = 0xFF20A040;
    int walked = 0, refused = 0;
    for (int i = 0; i < 12000; ++i) {
        corners.nextGrid();
        d3d::ScreenPoint a, b, c, d;
        if (i % 4 == 3) {  // any four corners: often not a convex quad at all
            a = corners.point();
            b = corners.near(a, 20);
            c = corners.near(a, 20);
            d = corners.near(a, 20);
        } else {  // a segment and its width, as the line object makes them
            const d3d::ScreenPoint from = corners.point();
            const d3d::ScreenPoint to = corners.near(from, i / 3 % 2 == 0 ? 6 : 70);
            const d3d::ScreenPoint across = corners.near({0, 0, 0.5f, 1.0f}, 3);
            a = {from.x + across.x, from.y + across.y, 0.5f, 1.0f};
            b = {from.x - across.x, from.y - across.y, 0.5f, 1.0f};
            c = {to.x + across.x, to.y + across.y, 0.5f, 1.0f};
            d = {to.x - across.x, to.y - across.y, 0.5f, 1.0f};
        }
        const D3DCULL cull = kCullModes[i / 2 % 3];
        const Coverage expected = oracle({{a, b, c}, {c, b, d}}, cull);
        const bool fillsDirectly = i % 2 == 1;
        std::vector<std::uint32_t> target(kPitch * kHeight, 0);
        RecordingSink sink(fillsDirectly
                               ? std::optional<RecordingSink::Fill>({target.data(), kPitch, kFill})
                               : std::nullopt);
        const bool done = d3d::rasterizeFlatQuad(a, b, c, d, cull, kWidth, kHeight, sink);
        Coverage got = sink.counts;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kPitch; ++x) {
                const bool filled = target[y * kPitch + x] == kFill;
                if (x < kWidth) {
                    got[y * kWidth + x] += filled;
                } else {
                    ASSERT_FALSE(filled) << "padding written at " << x << "," << y;
                }
            }
        }
        const std::string what = describe({a, b, c, d});
        if (!done) {
            ++refused;
            ASSERT_TRUE(got == Coverage(kWidth * kHeight, 0))
                << "quad " << i << ": " << what << "drew although refused";
            continue;
        }
        ++walked;
        ASSERT_TRUE(got == expected)
            << "quad " << i << ": " << what << firstDifference(got, expected);
    }
    EXPECT_GT(walked, 8000);
    EXPECT_GT(refused, 500);  // the refusal was tried too
}

}  // namespace
