// SPDX-License-Identifier: MIT
// The frame loop's pause, single step and reset in the real entry loop on
// SDL's dummy driver, frame by frame from the counter (as loop_test.cpp):
// each reading starts a frame, looks at what the frames before did, and
// queues this frame's key.

#include <SDL.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/counter.h"
#include "platform/os/process_entry.h"
#include "sim/particles.h"
#include "sim/step.h"
#include "tests/app/scripted_loop.h"
#include "tests/support/no_arguments.h"

namespace {

int g_frame = 0;
std::vector<Particle> g_built;
std::vector<Particle> g_pausedAt;
std::vector<Particle> g_afterO;

bool sameBits(const std::vector<Particle>& a, const std::vector<Particle>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::memcmp(&a[i].position, &b[i].position, sizeof(Vec3)) != 0 ||
            std::memcmp(&a[i].velocity, &b[i].velocity, sizeof(Vec3)) != 0 ||
            a[i].pinned != b[i].pinned) {
            return false;
        }
    }
    return true;
}

// The step o took, done again from where the pause held the body: the frame
// rate (60) as its factor, like every step.
void expectOneStepAtTheFrameRate() {
    const std::vector<Particle> taken = g_particles;
    g_particles = g_pausedAt;  // the same store, so the springs still point into it
    stepSimulation(60.0f);
    EXPECT_TRUE(sameBits(g_particles, taken)) << "o is not one step at the frame rate";
    g_particles = taken;
}

std::int64_t scriptedReading() {
    ++g_frame;
    const std::int64_t reading = kOneHour + (g_frame - 1) * kSixtiethOfASecond;
    switch (g_frame) {
        case 1:
            g_built = g_particles;
            break;
        case 2:
            pressKey(SDLK_p);
            break;
        case 3:  // frame 2 read p before stepping, its caption came before p
            g_pausedAt = g_particles;
            EXPECT_EQ(caption(), "FPS: 60");
            break;
        case 4:
            EXPECT_EQ(caption(), "FPS: 60 (paused)");
            EXPECT_TRUE(sameBits(g_particles, g_pausedAt)) << "stepped while paused";
            g_pausedAt = g_particles;
            pressKey(SDLK_o);
            break;
        case 5:
            EXPECT_FALSE(sameBits(g_particles, g_pausedAt)) << "o did not step";
            expectOneStepAtTheFrameRate();
            g_afterO = g_particles;
            g_stiffnessScale = -3.0f;  // as pressing '-' would, for the reset to undo
            break;
        case 6:
            EXPECT_TRUE(sameBits(g_particles, g_afterO)) << "o stepped more than once";
            EXPECT_EQ(caption(), "FPS: 60 (paused)");
            pressKey(SDLK_r);
            break;
        case 7:  // reset while paused: the built body, not stepped
            EXPECT_TRUE(sameBits(g_particles, g_built)) << "reset is not the built body";
            EXPECT_EQ(g_stiffnessScale, 1.0f);
            pressKey(SDLK_p);
            break;
        case 8:
            EXPECT_FALSE(sameBits(g_particles, g_built)) << "p did not resume";
            break;
        case 9:  // the caption of the first frame after resuming
            EXPECT_EQ(caption(), "FPS: 60");
            pressKey(SDLK_ESCAPE);
            break;
        default:
            ADD_FAILURE() << "frame " << g_frame << " ran after Escape";
            pressKey(SDLK_ESCAPE);
    }
    return reading;
}

TEST(EntryLoopControls, PauseHoldsTheBodyOStepsItOnceAndResetRebuildsIt) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(chdir(VELMORA_RUNTIME_DIR), 0);
    setCounterClock({kTicksPerSecond, scriptedReading});
    EXPECT_EQ(appMain(1, kNoArguments), 0);
    EXPECT_EQ(g_frame, 9);
    setCounterClock(systemCounterClock());
}

}  // namespace
