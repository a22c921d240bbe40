// SPDX-License-Identifier: MIT
// The frame (BM_SystemFrame's scene: grid, 360 springs, 64 particles, the
// default camera) and the step (BM_StepSimulation's: the built body at 60
// frames per second) on each lane type this build runs, without Google
// Benchmark, so that the same program times the native and the wasm32 build
// (under node) alike: bench/web_vs_native.sh sets them side by side. Each
// figure is the median of 15 rounds, in microseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/draw_scene.h"
#include "app/selection.h"
#include "bench/program_start.h"
#include "platform/simd/cpu_features.h"
#include "sim/lattice.h"
#include "sim/particles.h"
#include "sim/step.h"

namespace {

template <class Body>
double medianMicroseconds(int perRound, Body body) {
    std::vector<double> rounds;
    for (int round = 0; round < 15; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < perRound; ++i) body();
        const std::chrono::duration<double, std::micro> took =
            std::chrono::steady_clock::now() - start;
        rounds.push_back(took.count() / perRound);
    }
    std::nth_element(rounds.begin(), rounds.begin() + 7, rounds.end());
    return rounds[7];
}

void rebuildLattice() {
    g_springs.clear();
    g_particles.clear();
    g_stiffnessScale = 1.0f;
    buildLattice();
}

}  // namespace

int main() {
    startProgramOnce();
    const Selection selection;
    for (const simd::Level level : simd::kLevels) {
        if (!simd::available(level)) continue;
        simd::select(level);
        const double frame = medianMicroseconds(20, [&] { drawScene(selection); });
        rebuildLattice();
        const double step = medianMicroseconds(2000, [] { stepSimulation(60.0f); });
        rebuildLattice();
        std::printf("%s frame_us %.1f step_us %.3f\n", std::string(simd::levelName(level)).c_str(),
                    frame, step);
    }
    return 0;
}
