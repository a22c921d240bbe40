#include <benchmark/benchmark.h>

#include "sim/lattice.h"
#include "sim/particles.h"
#include "sim/step.h"

// One step of the built body at 60 frames per second. The body stays
// bounded at that rate, so repeated steps measure ordinary numbers rather
// than infinities.
static void BM_StepSimulation(benchmark::State& state) {
    g_springs.clear();
    g_particles.clear();
    buildLattice();
    for (auto _ : state) {
        stepSimulation(60.0f);
        benchmark::DoNotOptimize(g_particles.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StepSimulation);
