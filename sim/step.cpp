// SPDX-License-Identifier: MIT
#include "sim/step.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/simd/cpu_features.h"
#include "sim/step_kernel.h"

// The step is written once over the lane types (step_kernel.h); here are
// its baseline builds and the choice among them. The state kept between
// steps (the sums' storage) makes the step single-threaded.

namespace step {

template void stepWithLanes<simd::ScalarLanes>(std::span<Particle>, std::span<const Spring>, float,
                                               float, SumsDistance);
#if defined(__x86_64__)
template void stepWithLanes<simd::Sse2Lanes>(std::span<Particle>, std::span<const Spring>, float,
                                             float, SumsDistance);
#elif defined(__aarch64__)
template void stepWithLanes<simd::NeonLanes>(std::span<Particle>, std::span<const Spring>, float,
                                             float, SumsDistance);
#elif defined(__wasm_simd128__)
template void stepWithLanes<simd::Simd128Lanes>(std::span<Particle>, std::span<const Spring>, float,
                                                float, SumsDistance);
#endif
#if defined(__x86_64__)
// Built in step_avx2.cpp, with AVX2's function attribute.
extern template void stepWithLanes<simd::Avx2Lanes>(std::span<Particle>, std::span<const Spring>,
                                                    float, float, SumsDistance);
#endif

}  // namespace step

namespace {

using step::SumsDistance;

// The sums lie at the particle store's stride, so that a spring finds its
// ends' sums with one addition each and no index arithmetic. Kept between
// steps, so that a step allocates only when the store grows.
class ParticleSums {
public:
    // Where the particles' sums go.
    SumsDistance place(std::span<const Particle> particles) {
        const std::size_t bytes = particles.size_bytes() + sizeof(Particle) + kPage;
        if (sums_.size() < bytes) sums_.resize(bytes);
        // Half a page from the particles, counted in page offsets: a particle
        // and its sums never share the low twelve address bits by which the
        // processor first matches a load with earlier stores (4K aliasing:
        // large stores are both page-aligned, which would make every such
        // pair match and the loads wait).
        const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(sums_.data());
        const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(particles.data());
        const std::uintptr_t skip = (base + kPage / 2 - start) % kPage;
        return SumsDistance{start + skip - base};
    }

private:
    static constexpr std::uintptr_t kPage = 4096;
    std::vector<std::byte> sums_;
};

// Whether every spring's ends are particles of `particles`: the sums of an
// end from elsewhere would be written outside the sums' storage.
[[maybe_unused]] bool endsAreStepped(std::span<const Particle> particles,
                                     std::span<const Spring> springs) {
    auto stepped = [&](const Particle* p) {
        return !particles.empty() && p >= particles.data() && p <= &particles.back();
    };
    return std::all_of(springs.begin(), springs.end(), [&](const Spring& s) {
        return stepped(s.particleA) && stepped(s.particleB);
    });
}

}  // namespace

void stepParticles(std::span<Particle> particles, std::span<const Spring> springs,
                   float stiffnessScale, float factor) {
    assert(endsAreStepped(particles, springs));
    static ParticleSums store;
    const SumsDistance sums = store.place(particles);
    simd::withLanes(simd::selected(), [&]<class L>(L) {
        step::stepWithLanes<L>(particles, springs, stiffnessScale, factor, sums);
    });
}

void stepSimulation(float frameRate) {
    stepParticles(g_particles, g_springs, g_stiffnessScale, frameRate);
}
