// SPDX-License-Identifier: MIT
// The real entry loop on SDL's dummy driver, driven frame by frame from the
// counter: each reading of the counter starts a frame, so the substitute
// clock looks at what the previous frames did and queues this frame's keys.

#include <SDL.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "gfx/graphics.h"
#include "platform/os/counter.h"
#include "platform/os/process_entry.h"
#include "sim/particles.h"
#include "tests/app/scripted_loop.h"
#include "tests/support/no_arguments.h"

namespace {

int g_frame = 0;
std::vector<Vec3> g_positionsAtStart;
std::vector<Particle> g_afterFirstFrame;
std::vector<Vec3> g_positionsAtQuit;

std::vector<Vec3> positions() {
    std::vector<Vec3> result;
    for (const Particle& particle : g_particles) result.push_back(particle.position);
    return result;
}

bool allFinite() {
    for (const Particle& p : g_particles) {
        if (!std::isfinite(p.position.x) || !std::isfinite(p.position.y) ||
            !std::isfinite(p.position.z)) {
            return false;
        }
    }
    return true;
}

std::int64_t scriptedReading() {
    ++g_frame;
    switch (g_frame) {
        case 1:
            // Start-up is done: window, start-up caption, lattice.
            EXPECT_NE(SDL_GetVideoSurface(), nullptr);
            EXPECT_EQ(SDL_GetVideoSurface()->w, 800);
            EXPECT_EQ(SDL_GetVideoSurface()->h, 600);
            EXPECT_EQ(caption(), "Velmora");
            EXPECT_EQ(g_particles.size(), 64u);
            EXPECT_EQ(springCount(), 360);
            EXPECT_EQ(g_graphics.camera.eye, Vec3{});
            g_positionsAtStart = positions();
            // The counter has run for an hour; the first interval starts at 0.
            return kOneHour;
        case 2:
            EXPECT_EQ(caption(), "FPS: 0.000277778");
            g_afterFirstFrame = g_particles;
            // The camera's eye was recomputed in the first frame.
            EXPECT_NE(g_graphics.camera.eye, Vec3{});
            pressKey(SDLK_EQUALS);
            pressKey(SDLK_a);
            return kOneHour + kSixtiethOfASecond;
        case 3:
            EXPECT_EQ(caption(), "FPS: 60");
            // One command per frame: the zoom waits for this frame.
            EXPECT_EQ(g_stiffnessScale, 1.25f);
            EXPECT_EQ(g_graphics.camera.distance, 100.0f);
            // No time has passed since the last reading.
            return kOneHour + kSixtiethOfASecond;
        case 4:
            EXPECT_EQ(caption(), "FPS: 60");
            EXPECT_EQ(g_graphics.camera.distance, 80.0f);
            EXPECT_TRUE(allFinite());
            pressKey(SDLK_ESCAPE);
            g_positionsAtQuit = positions();
            return kOneHour + 2 * kSixtiethOfASecond;
        default:
            ADD_FAILURE() << "frame " << g_frame << " ran after Escape";
            return kOneHour + g_frame * kSixtiethOfASecond;
    }
}

// The first step after the build moves the free particles by gravity alone,
// with the first frame's rate as the factor: the frame rate, not the frame's
// duration.
void expectFirstStepByGravityTimesTheRate() {
    ASSERT_EQ(g_afterFirstFrame.size(), 64u);
    constexpr float kGravityY = -0.00001f;
    const float rate =
        static_cast<float>(1.0 / (static_cast<double>(kOneHour) * (1.0 / kTicksPerSecond)));
    const float velocityY = 0.0f + kGravityY * rate;
    for (std::size_t i = 0; i < g_afterFirstFrame.size(); ++i) {
        const Particle& p = g_afterFirstFrame[i];
        const Vec3 start = g_positionsAtStart[i];
        if (i == 0 || i == 60) {
            EXPECT_EQ(p.position, start) << "pinned particle " << i;
            EXPECT_EQ(p.velocity, Vec3{}) << "pinned particle " << i;
            continue;
        }
        EXPECT_EQ(p.velocity, (Vec3{0.0f, velocityY, 0.0f})) << "particle " << i;
        EXPECT_EQ(p.position, (Vec3{start.x, start.y + velocityY * rate, start.z}))
            << "particle " << i;
    }
}

TEST(EntryLoop, StartsUpRunsFramesInOrderAndEndsOnEscape) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(chdir(VELMORA_RUNTIME_DIR), 0);
    setCounterClock({kTicksPerSecond, scriptedReading});

    EXPECT_EQ(appMain(1, kNoArguments), 0);

    ASSERT_EQ(g_frame, 4);
    expectFirstStepByGravityTimesTheRate();
    // The frames before the quit moved the free particles but not the pinned
    // corners; the quit frame neither stepped nor pushed.
    EXPECT_EQ(g_positionsAtQuit[0], g_positionsAtStart[0]);
    EXPECT_EQ(g_positionsAtQuit[60], g_positionsAtStart[60]);
    EXPECT_NE(g_positionsAtQuit[1], g_positionsAtStart[1]);
    for (std::size_t i = 0; i < g_particles.size(); ++i) {
        EXPECT_EQ(g_particles[i].position, g_positionsAtQuit[i]) << "particle " << i;
    }
    EXPECT_EQ(caption(), "FPS: 60");
    setCounterClock(systemCounterClock());
}

// Should the loop start after all, its first frame ends it.
std::int64_t unexpectedFrame() {
    ADD_FAILURE() << "the loop ran without a window";
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    return 1;
}

TEST(EntryLoop, VideoModeFailureIsOneLineAndStatusOne) {
    // Independent of an earlier run in this process, which leaves SDL up.
    SDL_Quit();
    g_springs.clear();
    g_particles.clear();
    setCounterClock({kTicksPerSecond, unexpectedFrame});
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    ::testing::internal::CaptureStderr();
    const int status = appMain(1, kNoArguments);
    const std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(message.rfind("velmora: cannot set the 800x600 video mode: ", 0), 0u) << message;
    EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
    EXPECT_TRUE(g_particles.empty());
    setCounterClock(systemCounterClock());
}

}  // namespace
