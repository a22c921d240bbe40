// SPDX-License-Identifier: MIT
// A body whose springs blew up (stiffness pressed far below zero) ends with
// NaN and infinite positions. Its frames must still be drawn in full: the
// grid where the camera puts it, the finite particles as before, and
// nothing of the non-finite ones.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "app/draw_scene.h"
#include "gfx/graphics.h"
#include "sim/lattice.h"
#include "sim/particles.h"
#include "tests/gfx/frame_pixels.h"
#include "tests/gfx/graphics_startup.h"

namespace {

// Overwrites particle positions with NaN, infinite or huge values, draws a frame and counts its
// colours. The grid serves as the witness that the frame was still drawn, since it does not depend
// on the particles. Positions are saved before each test and put back after it, because the
// particles are global and shared with other suites.
constexpr std::uint32_t kBackground = 0x000080;
constexpr std::uint32_t kGrey = 0x808080;
constexpr std::uint32_t kYellow = 0xFFFF00;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class NonFiniteBody : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        startGraphicsOnce();
        if (g_particles.empty()) buildLattice();
    }
    void SetUp() override {
        for (const Particle& p : g_particles) saved_.push_back(p.position);
        // A fixed angle, so the grid points project to the same pixels whatever an earlier test
        // left in the camera.
        g_graphics.camera.azimuth = 0.0f;
    }
    void TearDown() override {
        for (std::size_t i = 0; i < saved_.size(); ++i) g_particles[i].position = saved_[i];
    }

    // Particle i goes to values[i % size], all three coordinates.
    static void moveParticles(const std::vector<float>& values) {
        // With three values, particle 4 gets values[4 % 3], the second one. The list must not be
        // empty, or the modulo divides by zero.
        for (std::size_t i = 0; i < g_particles.size(); ++i) {
            const float v = values[i % values.size()];
            g_particles[i].position = {v, v, v};
        }
    }

    void drawFrame() {
        g_graphics.camera.updateEye();
        drawScene(Selection{});
        pixels_ = readBackBuffer();
        // at() indexes without a check, so a short read must stop here.
        ASSERT_EQ(pixels_.size(), 800u * 600u);
    }

    std::uint32_t at(Pixel p) const {
        // Drops alpha, so the colour constants hold red, green and blue only.
        return pixels_[static_cast<std::size_t>(p.y) * kWindowWidth + p.x] & 0xFFFFFFu;
    }

    void expectGrid() const {
        for (Vec3 point : {Vec3{-15, 0, -15}, Vec3{15, 0, -15}, Vec3{15, 0, 15}, Vec3{0, 0, -15},
                           Vec3{15, 0, 0}}) {
            const Pixel p = project(point);
            bool grey = false;
            for (int dy = -1; dy <= 1; ++dy) {
                // A thin line may fall one pixel beside the projected point, so a 3 x 3 block is
                // searched.
                for (int dx = -1; dx <= 1; ++dx) grey = grey || at({p.x + dx, p.y + dy}) == kGrey;
            }
            EXPECT_TRUE(grey) << "grid point " << point.x << "," << point.z << " at " << p.x << ","
                              << p.y;
        }
    }

    int count(std::uint32_t rgb) const {
        int n = 0;
        for (std::uint32_t p : pixels_) n += (p & 0xFFFFFFu) == rgb;
        return n;
    }

    std::vector<Vec3> saved_;
    std::vector<std::uint32_t> pixels_;
};

TEST_F(NonFiniteBody, LeavesOnlyTheGrid) {
    const std::vector<float> bodies[] = {{kNaN}, {kInf}, {-kInf}, {kNaN, kInf, -kInf}};
    for (const std::vector<float>& values : bodies) {
        SCOPED_TRACE(testing::Message()
                     << "first value " << values[0] << ", " << values.size() << " values");
        moveParticles(values);
        drawFrame();
        expectGrid();
        // The two counts add up to all 480000 pixels only if no other colour appears anywhere.
        EXPECT_EQ(count(kBackground) + count(kGrey), 800 * 600)
            << "something of the body was drawn";
    }
}

TEST_F(NonFiniteBody, HugeFinitePositionsStillLeaveTheGrid) {
    // These are finite, but the largest float is about 3.4e38, so adding two of them already
    // overflows. Only the grid is checked, as such a body may leave pixels of its own.
    moveParticles({3e38f, -3e38f, 1e30f});
    drawFrame();
    expectGrid();
}

TEST_F(NonFiniteBody, FiniteParticlesStillDrawn) {
    drawFrame();
    const int yellowWhole = count(kYellow);
    ASSERT_GT(yellowWhole, 0);

    // Every second particle goes, starting with the selected particle 0. The odd ones keep their
    // places, so some yellow must remain, but less than before.
    for (std::size_t i = 0; i < g_particles.size(); i += 2)
        g_particles[i].position = {kNaN, kNaN, kNaN};
    drawFrame();
    expectGrid();
    EXPECT_GT(count(kYellow), 0);
    EXPECT_LT(count(kYellow), yellowWhole);
}

}  // namespace
