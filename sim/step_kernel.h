// SPDX-License-Identifier: MIT
#pragma once

// The step's two passes, written once over a lane type (simd_lanes.h) and
// included by the files that build them, each of which instantiates
// stepWithLanes for its lane types (and first defines VELMORA_LANES_TARGET
// where they need it). The vectors are a particle's three coordinates and
// one more lane, so every instruction set runs them on its four-lane type
// (AVX2: SSE2's operations in their three-operand encoding, loads folded
// into arithmetic). Every lane operation rounds exactly as the same float
// operation in scalar code, and the operations are those of the step's
// formulas in their written order: no fused or reordered arithmetic, no
// approximate roots or reciprocals. The force sums are gathered in spring
// order, as their rounding depends on it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/simd/simd_lanes.h"
#include "sim/particles.h"

namespace step {

// The two sums of a particle during a step, as four lanes each.
struct SumLanes {
    float springForce[4];
    float dampingForce[4];
};

// Where a particle's sums are: its address plus a fixed distance. Passed by
// value, so that the distance stays in a register while the sums are written:
// in memory, any float store could change it for all the compiler knows
// (pointer aliasing), and it would be read again after each.
struct SumsDistance {
    std::uintptr_t distance;

    // Unsigned arithmetic: the distance between two allocations wraps.
    SumLanes& of(const Particle* p) const {
        return *reinterpret_cast<SumLanes*>(reinterpret_cast<std::uintptr_t>(p) + distance);
    }
};

// The step over lane type L, with room for every particle's sums at `sums`.
template <class L>
void stepWithLanes(std::span<Particle> particles, std::span<const Spring> springs,
                   float stiffnessScale, float factor, SumsDistance sums);

namespace {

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

// A particle's position or velocity as the first three lanes. The fourth
// lane holds the next field of the particle; it takes part in no result
// that is stored.
template <class F>
[[gnu::always_inline]] VELMORA_LANES_TARGET inline typename F::Floats loadLanes(const Vec3& v) {
    return F::load(&v.x);
}

// The squares of A - B's coordinates.
template <class F>
[[gnu::always_inline]] VELMORA_LANES_TARGET inline typename F::Floats squares(const Spring& s) {
    const typename F::Floats d =
        F::sub(loadLanes<F>(s.particleA->position), loadLanes<F>(s.particleB->position));
    return F::mul(d, d);
}

// Four springs at a time: q = (x*x + y*y) + z*z of A - B, its root, the
// root's inverse and the stretch. `count` is a multiple of four. With
// kAskAhead, the springs kSpringsAhead on are asked for, two per cache line;
// they must be in the caller's span.
template <class F, bool kAskAhead>
[[gnu::always_inline]] VELMORA_LANES_TARGET inline void computeLengths(const Spring* springs,
                                                                       std::size_t count,
                                                                       float* inverses,
                                                                       float* stretches) {
    using Floats = typename F::Floats;
    const Floats one = F::splat(1.0f), zero = F::splat(0.0f);
    for (std::size_t i = 0; i < count; i += 4) {
        if (kAskAhead) {
            const Spring* ahead = springs + i + kSpringsAhead;
            __builtin_prefetch(ahead, 0, 3);
            __builtin_prefetch(ahead + 2, 0, 3);
        }
        Floats x = squares<F>(springs[i]), y = squares<F>(springs[i + 1]),
               z = squares<F>(springs[i + 2]), w = squares<F>(springs[i + 3]);
        F::transpose(x, y, z, w);
        const Floats q = F::add(F::add(x, y), z);
        const Floats length = F::sqrt(q);
        // A zero squared length keeps the differences as they are (inverse 1)
        // and leaves the length 0, which sqrt(+0) already is.
        const Floats inverse = F::select(F::equal(q, zero), one, F::div(one, length));
        const Floats rest = F::setFour(springs[i].restLength, springs[i + 1].restLength,
                                       springs[i + 2].restLength, springs[i + 3].restLength);
        F::store(inverses + i, inverse);
        F::store(stretches + i, F::sub(length, rest));
    }
}

// One spring at a time; the sums are added to in spring order, because
// each sum's rounding depends on the order of its terms. Each sum is read
// right after the previous spring wrote it, which store-to-load forwarding
// serves without waiting for the cache.
template <class F>
[[gnu::always_inline]] VELMORA_LANES_TARGET inline void addForces(const Spring* springs,
                                                                  std::size_t count,
                                                                  float stiffnessScale,
                                                                  SumsDistance sums,
                                                                  const Lengths& lengths) {
    using Floats = typename F::Floats;
    const Floats scale = F::splat(stiffnessScale);
#pragma GCC unroll 4  // fewer loop instructions in the way of the sums' wait
    for (std::size_t i = 0; i < count; ++i) {
        const Spring& s = springs[i];
        const Particle& a = *s.particleA;
        const Particle& b = *s.particleB;
        const Floats positionA = loadLanes<F>(a.position), positionB = loadLanes<F>(b.position);
        const Floats velocityA = loadLanes<F>(a.velocity), velocityB = loadLanes<F>(b.velocity);

        const Floats damping = F::splat(s.damping);
        const Floats dampingA = F::mul(damping, F::sub(velocityB, velocityA));
        const Floats dampingB = F::mul(damping, F::sub(velocityA, velocityB));

        const Floats inverse = F::splat(lengths.inverse[i]);
        const Floats stretch = F::splat(lengths.stretch[i]);
        const Floats stiffness = F::splat(s.stiffness);
        const Floats towardA = F::mul(F::sub(positionA, positionB), inverse);
        const Floats towardB = F::mul(F::sub(positionB, positionA), inverse);
        const Floats forceB = F::mul(F::mul(F::mul(stretch, towardA), stiffness), scale);
        const Floats forceA = F::mul(F::mul(F::mul(stretch, towardB), stiffness), scale);

        SumLanes& sumsA = sums.of(s.particleA);
        SumLanes& sumsB = sums.of(s.particleB);
        F::store(sumsA.springForce, F::add(F::load(sumsA.springForce), forceA));
        F::store(sumsB.springForce, F::add(F::load(sumsB.springForce), forceB));
        F::store(sumsA.dampingForce, F::add(F::load(sumsA.dampingForce), dampingA));
        F::store(sumsB.dampingForce, F::add(F::load(sumsB.dampingForce), dampingB));
    }
}

template <class F>
VELMORA_LANES_TARGET void gatherSpringForces(std::span<const Spring> springs, float stiffnessScale,
                                             SumsDistance sums) {
    Lengths lengths;
    for (std::size_t first = 0; first < springs.size(); first += kBlock) {
        const std::size_t count = std::min(kBlock, springs.size() - first);
        const Spring* block = springs.data() + first;
        const std::size_t whole = count / 4 * 4;
        if (springs.size() > kStreamedSprings && first + whole + kSpringsAhead < springs.size()) {
            computeLengths<F, true>(block, whole, lengths.inverse, lengths.stretch);
        } else {
            computeLengths<F, false>(block, whole, lengths.inverse, lengths.stretch);
        }
        if (whole < count) {
            // The last springs, padded to four with copies of the last one.
            Spring padded[4];
            std::fill(std::copy(block + whole, block + count, padded), padded + 4,
                      block[count - 1]);
            computeLengths<F, false>(padded, 4, lengths.inverse + whole, lengths.stretch + whole);
        }
        addForces<F>(block, count, stiffnessScale, sums, lengths);
    }
}

template <class F>
VELMORA_LANES_TARGET void advanceParticles(std::span<Particle> particles, float factor,
                                           SumsDistance sums) {
    using Floats = typename F::Floats;
    const Floats gravity = F::setFour(0.0f, -0.00001f, 0.0f, 0.0f);
    const Floats f = F::splat(factor);
    for (Particle& p : particles) {
        if (!p.pinned) {
            const SumLanes& sum = sums.of(&p);
            const Floats acceleration =
                F::add(F::load(sum.dampingForce), F::add(F::load(sum.springForce), gravity));
            const Floats velocity = F::add(loadLanes<F>(p.velocity), F::mul(acceleration, f));
            const Floats position = F::add(loadLanes<F>(p.position), F::mul(velocity, f));
            // Each store's fourth lane lands on the next field, written after it.
            static_assert(offsetof(Particle, velocity) == 12 &&
                          offsetof(Particle, dampingForce) == 24);
            F::store(&p.position.x, position);
            F::store(&p.velocity.x, velocity);
        } else {
            p.velocity = {};
        }
        p.dampingForce = {};
        p.springForce = {};
    }
}

// The particles' sums as the caller left them, with the fourth lanes 0, so
// that no junk (a subnormal, say) slows the additions.
template <class F>
VELMORA_LANES_TARGET void loadSums(std::span<const Particle> particles, SumsDistance sums) {
    for (const Particle& p : particles) {
        F::store(sums.of(&p).springForce, F::loadThree(&p.springForce.x));
        F::store(sums.of(&p).dampingForce, F::loadThree(&p.dampingForce.x));
    }
}

}  // namespace

template <class L>
void stepWithLanes(std::span<Particle> particles, std::span<const Spring> springs,
                   float stiffnessScale, float factor, SumsDistance sums) {
    loadSums<typename L::Four>(particles, sums);
    gatherSpringForces<typename L::Four>(springs, stiffnessScale, sums);
    advanceParticles<typename L::Four>(particles, factor, sums);
}

}  // namespace step
