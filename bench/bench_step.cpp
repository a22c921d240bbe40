// SPDX-License-Identifier: MIT
#include <benchmark/benchmark.h>

#include "bench/per_level.h"
#include "bench/scaling_lattice.h"
#include "sim/lattice.h"
#include "sim/particles.h"
#include "sim/step.h"
#include "tools/reference_step.h"

namespace {

void buildProgramLattice() {
    g_springs.clear();
    g_particles.clear();
    g_stiffnessScale = 1.0f;
    buildLattice();
}

// One step of the built body at 60 frames per second. The body stays
// bounded at that rate, so repeated steps measure ordinary numbers rather
// than infinities.
void BM_StepSimulation(benchmark::State& state) {
    buildProgramLattice();
    for (auto _ : state) {
        stepSimulation(60.0f);
        benchmark::DoNotOptimize(g_particles.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StepSimulation);

// The same on each lane type this processor runs: BM_StepSimulation/sse2,
// /scalar and so on.
const bool g_perLevel =
    (registerPerLevel("BM_StepSimulation", BM_StepSimulation, benchmark::kNanosecond), true);

// The plain scalar step on the same body, for the ratio.
void BM_ReferenceStep(benchmark::State& state) {
    buildProgramLattice();
    for (auto _ : state) {
        referenceStep(g_particles, g_springs, g_stiffnessScale, 60.0f);
        benchmark::DoNotOptimize(g_particles.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReferenceStep);

using StepFunction = void (*)(std::span<Particle>, std::span<const Spring>, float, float);

// The step over an n x n x n body; items are springs, so items per second
// give the time per spring across sizes.
template <StepFunction step>
void stepScaling(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ScalingLattice lattice = buildScalingLattice(n);
    if (static_cast<long long>(lattice.springs.size()) != scalingLatticeSpringCount(n)) {
        state.SkipWithError("wrong spring count");
        return;
    }
    for (auto _ : state) {
        step(lattice.particles, lattice.springs, 1.0f, 60.0f);
        benchmark::DoNotOptimize(lattice.particles.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(lattice.springs.size()));
}

void BM_StepScaling(benchmark::State& state) { stepScaling<stepParticles>(state); }
BENCHMARK(BM_StepScaling)->Arg(4)->Arg(8)->Arg(16)->Arg(32);

void BM_ReferenceStepScaling(benchmark::State& state) { stepScaling<referenceStep>(state); }
BENCHMARK(BM_ReferenceStepScaling)->Arg(4)->Arg(8)->Arg(16)->Arg(32);

}  // namespace
