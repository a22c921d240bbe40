// SPDX-License-Identifier: MIT
// gtest before Xlib, whose macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include "tests/e2e/key_rows.h"

#include <cmath>
#include <limits>

#include "tests/e2e/picture_measures.h"

int differing(const Picture& a, const Picture& b) {
    if (a.pixels.size() != b.pixels.size()) return std::numeric_limits<int>::max();
    int n = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
    return n;
}

void expectWhiteDot(const Picture& picture, const Expected& expected) {
    const Centroid dot = centroid(picture, kWhite);
    ASSERT_GT(dot.pixels, 20) << "no white dot";
    const ScreenPoint corner0 = expected.view.project(expected.corner0);
    const ScreenPoint corner60 = expected.view.project(kCorner60);
    if (expected.selected == 0 || expected.selected == 60) {
        const ScreenPoint at = expected.selected == 0 ? corner0 : corner60;
        EXPECT_NEAR(dot.x, at.x, kDotTolerance);
        EXPECT_NEAR(dot.y, at.y, kDotTolerance);
    } else {
        EXPECT_GT(std::hypot(dot.x - corner0.x, dot.y - corner0.y), 15.0);
        EXPECT_GT(std::hypot(dot.x - corner60.x, dot.y - corner60.y), 15.0);
    }
}
