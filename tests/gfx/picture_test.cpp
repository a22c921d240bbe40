// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "app/draw_scene.h"
#include "gfx/graphics.h"
#include "sim/lattice.h"
#include "sim/particles.h"
#include "tests/gfx/frame_pixels.h"
#include "tests/gfx/graphics_startup.h"

namespace {

constexpr std::uint32_t kBackground = 0x000080;
constexpr std::uint32_t kGrey = 0x808080;
constexpr std::uint32_t kCyan = 0x00FFFF;
constexpr std::uint32_t kYellow = 0xFFFF00;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// One frame as the frame loop draws it, read back from the back buffer.
class PictureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        startGraphicsOnce();
        if (g_particles.empty()) buildLattice();
    }

    void drawFrame() {
        g_graphics.camera.updateEye();
        drawScene(Selection{});  // particle 0 and spring 0 selected
        readBack();
    }

    std::uint32_t at(Pixel p) const {
        return pixels_[static_cast<std::size_t>(p.y) * kWindowWidth + p.x] & 0xFFFFFFu;
    }

    bool near(Pixel p, std::uint32_t color, int reach = 1) const {
        for (int dy = -reach; dy <= reach; ++dy) {
            for (int dx = -reach; dx <= reach; ++dx) {
                if (at({p.x + dx, p.y + dy}) == color) return true;
            }
        }
        return false;
    }

private:
    void readBack() { pixels_ = readBackBuffer(); }

    std::vector<std::uint32_t> pixels_;
};

TEST_F(PictureTest, LatticeAndGridLandWhereTheCameraPutsThem) {
    g_graphics.camera.azimuth = 0.0f;
    drawFrame();

    EXPECT_EQ(at({3, 3}), kBackground);
    EXPECT_EQ(at(project({0, 30, 0})), kWhite);
    EXPECT_EQ(at(project({15, 30, 15})), kYellow);
    for (Vec3 corner : {Vec3{-15, 0, -15}, Vec3{15, 0, -15}, Vec3{15, 0, 15}}) {
        const Pixel p = project(corner);
        EXPECT_TRUE(near(p, kGrey)) << corner.x << "," << corner.z << " at " << p.x << "," << p.y;
    }
}

TEST_F(PictureTest, SelectedSpringShowsCyanOnceTheViewTurns) {
    g_graphics.camera.azimuth = 0.0f + 0.1f;
    drawFrame();
    // Spring 0 runs from (0, 30, 0) to (0, 25, 0); springs sharing its ends
    // and the dots drawn later cover much of it. What shows of it is cyan,
    // and every cyan pixel lies on it.
    const Pixel top = project({0, 30, 0}), bottom = project({0, 25, 0});
    int cyan = 0;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            if (at({x, y}) != kCyan) continue;
            ++cyan;
            EXPECT_NEAR(x, top.x, 1) << x << "," << y;
            EXPECT_GE(y, top.y - 1);
            EXPECT_LE(y, bottom.y + 1);
        }
    }
    EXPECT_GE(cyan, 5);
    EXPECT_EQ(at(project({0, 30, 0})), kWhite);
}

}  // namespace
