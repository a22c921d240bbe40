#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "sim/particles.h"

// Where the step puts each spring's four force terms, and when each particle
// has all of its terms. A particle's sums are folds, in spring order, of the
// terms of its springs; writing every term into a slot of its own and folding
// afterwards keeps that order without chaining one spring's additions to the
// next one's. A particle's slots are contiguous, in spring order. A particle
// is advanced as soon as the block of springs holding its last spring is
// done, so only the slots of particles still being gathered need to be live:
// they are reused round a ring, which keeps large bodies' slots in cache.
// The plan depends only on the springs' ends and the particles' place.

// A spring's two ends, laid out as the first two fields of a Spring.
struct SpringEnds {
    const Particle* a;
    const Particle* b;
};

// The record indices that receive a spring's terms on its two ends.
struct SpringSlots {
    std::uint32_t a;
    std::uint32_t b;
};

// A particle's contiguous run of records.
struct ParticleSlots {
    std::uint32_t first;
    std::uint32_t count;
};

// Both terms a spring adds to one end; the fourth lanes carry nothing.
struct alignas(32) ForceRecord {
    float springForce[4];
    float dampingForce[4];
};

struct StepPlan {
    // Springs per block; the end of a block is when particles are advanced.
    static constexpr std::size_t kBlock = 64;

    const Particle* particles = nullptr;
    std::size_t particleCount = 0;
    std::size_t springCount = 0;
    // Per spring, padded to a multiple of four with copies of the last
    // spring's ends, whose terms go to the scratch record.
    std::vector<SpringEnds> ends;
    std::vector<SpringSlots> slots;
    std::vector<ParticleSlots> particleSlots;
    // Particle indices in the order they are advanced; block b advances
    // advanced[advancedEnd[b - 1] .. advancedEnd[b]), and a last entry past
    // the blocks holds the particles that no spring touches.
    std::vector<std::uint32_t> advanced;
    std::vector<std::uint32_t> advancedEnd;
    std::size_t recordCount = 0;  // ring, the longest run past its end, scratch
    std::uint32_t scratch = 0;

    bool fits(std::span<const Particle> store) const {
        return store.data() == particles && store.size() == particleCount;
    }
};

// Throws std::invalid_argument if a spring's end is not in `particles`.
StepPlan buildStepPlan(std::span<const Particle> particles, std::span<const Spring> springs);
