// SPDX-License-Identifier: MIT
// The whole frame, compared to the last bit (all 32 bits of every pixel)
// with pictures stored from the renderer at a known good state: once at the
// build positions, once after the body has swung under pushes with another
// selection and a turned, closer camera, so that lines cross dots and both
// selection colours show (tests/gfx/stored_picture.h).

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/apply_command.h"
#include "app/draw_scene.h"
#include "gfx/graphics.h"
#include "gfx/png_writer.h"
#include "sim/lattice.h"
#include "sim/particles.h"
#include "sim/step.h"
#include "tests/gfx/frame_pixels.h"
#include "tests/gfx/graphics_startup.h"
#include "tests/gfx/stored_picture.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;

int countRgb(const std::vector<std::uint32_t>& pixels, std::uint32_t rgb) {
    int n = 0;
    for (std::uint32_t p : pixels) n += (p & 0xFFFFFFu) == rgb;
    return n;
}

// One frame loop iteration without the window: command, eye, step, picture.
void runFrames(int count, Selection& selection, Command command = CMD_NONE) {
    for (int i = 0; i < count; ++i) {
        applyCommand(i == 0 ? command : CMD_NONE, selection, g_graphics.camera);
        g_graphics.camera.updateEye();
        stepSimulation(60.0f);
    }
}

TEST(ReferenceImageTest, FrameAtBuildPositionsAndAfterSwingingMatchStoredPictures) {
    startGraphicsOnce();
    ASSERT_TRUE(g_particles.empty());
    buildLattice();
    Selection selection;
    g_graphics.camera.updateEye();
    drawScene(selection);
    expectMatchesStoredPicture(readBackBuffer(), kWidth, kHeight, "build_positions");

    for (Command c : {CMD_NEXT_PARTICLE, CMD_NEXT_PARTICLE, CMD_NEXT_PARTICLE, CMD_NEXT_SPRING}) {
        applyCommand(c, selection, g_graphics.camera);
    }
    runFrames(60, selection, CMD_PUSH_X_PLUS);
    runFrames(60, selection, CMD_PUSH_Z_MINUS);
    runFrames(60, selection, CMD_PUSH_Y_PLUS);
    runFrames(1, selection, CMD_AZIMUTH_PLUS);
    runFrames(1, selection, CMD_ZOOM_IN);
    for (int i = 0; i < 9; ++i) applyCommand(CMD_NEXT_SPRING, selection, g_graphics.camera);
    runFrames(118, selection, CMD_PUSH_X_MINUS);
    drawScene(selection);
    const std::vector<std::uint32_t> swung = readBackBuffer();
    EXPECT_GT(countRgb(swung, 0x00FFFF), 0) << "selected spring hidden";
    EXPECT_GT(countRgb(swung, 0xFFFFFF), 0) << "selected particle hidden";
    expectMatchesStoredPicture(swung, kWidth, kHeight, "after_swinging");
}

}  // namespace
