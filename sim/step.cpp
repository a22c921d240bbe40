#include "sim/step.h"

#include <emmintrin.h>

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

// The step is written with SSE2 so that it runs on every x86-64. Every lane
// operation rounds exactly as the same float operation in scalar code, and the
// operations are those of the step's formulas in their written order: no fused
// or reordered arithmetic, no approximate roots or reciprocals. The force sums
// are gathered in spring order, as their rounding depends on it. The state
// kept between steps (the sums' storage) makes the step single-threaded.

namespace {

// The two sums of a particle during a step, as 4-lane vectors.
struct SumLanes {
    float springForce[4];
    float dampingForce[4];
};

// Where a particle's sums are: its address plus a fixed distance. Passed by
// value, so that the distance stays in a register while the sums are written.
struct SumsDistance {
    std::uintptr_t distance;

    // Unsigned arithmetic: the distance between two allocations wraps.
    SumLanes& of(const Particle* p) const {
        return *reinterpret_cast<SumLanes*>(reinterpret_cast<std::uintptr_t>(p) + distance);
    }
};

// A particle's position or velocity as the first three lanes of a vector.
// The fourth lane holds the next field of the particle; it takes part in no
// result that is stored.
[[gnu::always_inline]] inline __m128 loadLanes(const Vec3& v) { return _mm_loadu_ps(&v.x); }

// The same with the fourth lane zero, for a vector whose lanes are summed.
[[gnu::always_inline]] inline __m128 load3(const Vec3& v) {
    const __m128 firstThree = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
    return _mm_and_ps(loadLanes(v), firstThree);
}

// The sums lie at the particle store's stride, so that a spring finds its
// ends' sums with one addition each and no index arithmetic. Kept between
// steps, so that a step allocates only when the store grows.
class ParticleSums {
public:
    // The sums as the caller left them.
    SumsDistance load(std::span<const Particle> particles) {
        const std::size_t bytes = particles.size_bytes() + sizeof(Particle) + kPage;
        if (sums_.size() < bytes) sums_.resize(bytes);
        // Half a page from the particles, counted in page offsets: a particle
        // and its sums never share the low address bits by which the processor
        // first matches a load with earlier stores (large stores are both
        // page-aligned, which would make every such pair match).
        const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(sums_.data());
        const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(particles.data());
        const std::uintptr_t skip = (base + kPage / 2 - start) % kPage;
        const SumsDistance sums{start + skip - base};
        for (const Particle& p : particles) {
            _mm_storeu_ps(sums.of(&p).springForce, load3(p.springForce));
            _mm_storeu_ps(sums.of(&p).dampingForce, load3(p.dampingForce));
        }
        return sums;
    }

private:
    static constexpr std::uintptr_t kPage = 4096;
    std::vector<std::byte> sums_;
};

// Springs per pass: small enough for the first-level cache, large enough
// that the independent iterations of a pass hide the root and division.
constexpr std::size_t kBlock = 64;

// Per spring: the inverse of its length and its stretch, length - restLength.
struct Lengths {
    alignas(16) float inverse[kBlock];
    alignas(16) float stretch[kBlock];
};

// A body whose springs do not fit in the second-level cache streams them
// from memory, and the length pass meets each spring first; asking for the
// springs a block ahead has them in cache when the pass gets there. A small
// body's springs stay in cache, and asking costs instructions for nothing.
constexpr std::size_t kSpringsAhead = 64;
constexpr std::size_t kStreamedSprings = (256 << 10) / sizeof(Spring);

// Four springs per register: q = (x*x + y*y) + z*z of A - B, its root, the
// root's inverse and the stretch. `count` is a multiple of four. With
// kAskAhead, the springs kSpringsAhead on are asked for, two per cache line;
// they must be in the caller's span.
template <bool kAskAhead>
[[gnu::always_inline]] inline void computeLengths(const Spring* springs, std::size_t count,
                                                  float* inverses, float* stretches) {
    const __m128 one = _mm_set1_ps(1.0f);
    auto squares = [&](std::size_t i) {
        const Spring& s = springs[i];
        const __m128 d =
            _mm_sub_ps(loadLanes(s.particleA->position), loadLanes(s.particleB->position));
        return _mm_mul_ps(d, d);
    };
    for (std::size_t i = 0; i < count; i += 4) {
        if (kAskAhead) {
            const Spring* ahead = springs + i + kSpringsAhead;
            _mm_prefetch(reinterpret_cast<const char*>(ahead), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(ahead + 2), _MM_HINT_T0);
        }
        __m128 x = squares(i), y = squares(i + 1), z = squares(i + 2), w = squares(i + 3);
        _MM_TRANSPOSE4_PS(x, y, z, w);
        const __m128 q = _mm_add_ps(_mm_add_ps(x, y), z);
        const __m128 length = _mm_sqrt_ps(q);
        // A zero squared length keeps the differences as they are (inverse 1)
        // and leaves the length 0, which sqrt(+0) already is.
        const __m128 isZero = _mm_cmpeq_ps(q, _mm_setzero_ps());
        const __m128 inverse =
            _mm_or_ps(_mm_and_ps(isZero, one), _mm_andnot_ps(isZero, _mm_div_ps(one, length)));
        const __m128 rest = _mm_setr_ps(springs[i].restLength, springs[i + 1].restLength,
                                        springs[i + 2].restLength, springs[i + 3].restLength);
        _mm_store_ps(inverses + i, inverse);
        _mm_store_ps(stretches + i, _mm_sub_ps(length, rest));
    }
}

// One spring per register; the sums are added to in spring order, because
// each sum's rounding depends on the order of its terms.
[[gnu::always_inline]] inline void addForces(const Spring* springs, std::size_t count,
                                             float stiffnessScale, SumsDistance sums,
                                             const Lengths& lengths) {
    const __m128 scale = _mm_set1_ps(stiffnessScale);
#pragma GCC unroll 4  // fewer loop instructions in the way of the sums' wait
    for (std::size_t i = 0; i < count; ++i) {
        const Spring& s = springs[i];
        const Particle& a = *s.particleA;
        const Particle& b = *s.particleB;
        const __m128 positionA = loadLanes(a.position), positionB = loadLanes(b.position);
        const __m128 velocityA = loadLanes(a.velocity), velocityB = loadLanes(b.velocity);

        const __m128 damping = _mm_set1_ps(s.damping);
        const __m128 dampingA = _mm_mul_ps(damping, _mm_sub_ps(velocityB, velocityA));
        const __m128 dampingB = _mm_mul_ps(damping, _mm_sub_ps(velocityA, velocityB));

        const __m128 inverse = _mm_set1_ps(lengths.inverse[i]);
        const __m128 stretch = _mm_set1_ps(lengths.stretch[i]);
        const __m128 stiffness = _mm_set1_ps(s.stiffness);
        const __m128 towardA = _mm_mul_ps(_mm_sub_ps(positionA, positionB), inverse);
        const __m128 towardB = _mm_mul_ps(_mm_sub_ps(positionB, positionA), inverse);
        const __m128 forceB =
            _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(stretch, towardA), stiffness), scale);
        const __m128 forceA =
            _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(stretch, towardB), stiffness), scale);

        SumLanes& sumsA = sums.of(s.particleA);
        SumLanes& sumsB = sums.of(s.particleB);
        _mm_storeu_ps(sumsA.springForce, _mm_add_ps(_mm_loadu_ps(sumsA.springForce), forceA));
        _mm_storeu_ps(sumsB.springForce, _mm_add_ps(_mm_loadu_ps(sumsB.springForce), forceB));
        _mm_storeu_ps(sumsA.dampingForce, _mm_add_ps(_mm_loadu_ps(sumsA.dampingForce), dampingA));
        _mm_storeu_ps(sumsB.dampingForce, _mm_add_ps(_mm_loadu_ps(sumsB.dampingForce), dampingB));
    }
}

[[gnu::always_inline]] inline void gatherSpringForces(std::span<const Spring> springs,
                                                      float stiffnessScale, SumsDistance sums) {
    Lengths lengths;
    for (std::size_t first = 0; first < springs.size(); first += kBlock) {
        const std::size_t count = std::min(kBlock, springs.size() - first);
        const Spring* block = springs.data() + first;
        const std::size_t whole = count / 4 * 4;
        if (springs.size() > kStreamedSprings && first + whole + kSpringsAhead < springs.size()) {
            computeLengths<true>(block, whole, lengths.inverse, lengths.stretch);
        } else {
            computeLengths<false>(block, whole, lengths.inverse, lengths.stretch);
        }
        if (whole < count) {
            // The last springs, padded to a whole register with copies of the last one.
            Spring padded[4];
            std::fill(std::copy(block + whole, block + count, padded), padded + 4,
                      block[count - 1]);
            computeLengths<false>(padded, 4, lengths.inverse + whole, lengths.stretch + whole);
        }
        addForces(block, count, stiffnessScale, sums, lengths);
    }
}

// The spring pass is compiled twice: for the SSE2 baseline and, chosen at run
// time, with the AVX encoding of the same 4-lane operations (three-operand
// forms, loads folded into arithmetic). The operations and their roundings
// are the same; only the instruction count differs.
void gatherSpringForcesSse2(std::span<const Spring> springs, float stiffnessScale,
                            SumsDistance sums) {
    gatherSpringForces(springs, stiffnessScale, sums);
}

[[gnu::target("avx")]] void gatherSpringForcesAvx(std::span<const Spring> springs,
                                                  float stiffnessScale, SumsDistance sums) {
    gatherSpringForces(springs, stiffnessScale, sums);
}

void advanceParticles(std::span<Particle> particles, float factor, SumsDistance sums) {
    const __m128 gravity = _mm_setr_ps(0.0f, -0.00001f, 0.0f, 0.0f);
    const __m128 f = _mm_set1_ps(factor);
    for (Particle& p : particles) {
        if (!p.pinned) {
            const SumLanes& sum = sums.of(&p);
            const __m128 acceleration = _mm_add_ps(
                _mm_loadu_ps(sum.dampingForce), _mm_add_ps(_mm_loadu_ps(sum.springForce), gravity));
            const __m128 velocity = _mm_add_ps(loadLanes(p.velocity), _mm_mul_ps(acceleration, f));
            const __m128 position = _mm_add_ps(loadLanes(p.position), _mm_mul_ps(velocity, f));
            // Each store's fourth lane lands on the next field, written after it.
            static_assert(offsetof(Particle, velocity) == 12 &&
                          offsetof(Particle, dampingForce) == 24);
            _mm_storeu_ps(&p.position.x, position);
            _mm_storeu_ps(&p.velocity.x, velocity);
        } else {
            p.velocity = {};
        }
        p.dampingForce = {};
        p.springForce = {};
    }
}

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

bool stepInstructionsAvailable(StepInstructions instructions) {
    return instructions == StepInstructions::Sse2 || __builtin_cpu_supports("avx");
}

void stepParticles(std::span<Particle> particles, std::span<const Spring> springs,
                   float stiffnessScale, float factor, StepInstructions instructions) {
    assert(endsAreStepped(particles, springs));
    static ParticleSums store;
    const SumsDistance sums = store.load(particles);
    if (instructions == StepInstructions::Avx) {
        gatherSpringForcesAvx(springs, stiffnessScale, sums);
    } else {
        gatherSpringForcesSse2(springs, stiffnessScale, sums);
    }
    advanceParticles(particles, factor, sums);
}

void stepParticles(std::span<Particle> particles, std::span<const Spring> springs,
                   float stiffnessScale, float factor) {
    static const StepInstructions best = stepInstructionsAvailable(StepInstructions::Avx)
                                             ? StepInstructions::Avx
                                             : StepInstructions::Sse2;
    stepParticles(particles, springs, stiffnessScale, factor, best);
}

void stepSimulation(float frameRate) {
    stepParticles(g_particles, g_springs, g_stiffnessScale, frameRate);
}
