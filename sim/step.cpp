#include "sim/step.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "sim/step_plan.h"

// The step is written with SSE2 so that it runs on every x86-64. Every lane
// operation rounds exactly as the same float operation in scalar code, and the
// operations are those of the step's formulas in their written order: no fused
// or reordered arithmetic, no approximate roots or reciprocals. Each spring's
// terms go to slots of their own, and each particle's sums are then folded
// from its slots in spring order (see step_plan.h), as their rounding depends
// on that order. The state kept between steps (plan, slots) makes the step
// single-threaded.

namespace {

// A particle's position or velocity as the first three lanes of a vector.
// The fourth lane holds the next field of the particle; it takes part in no
// result that is stored.
[[gnu::always_inline]] inline __m128 loadLanes(const Vec3& v) { return _mm_loadu_ps(&v.x); }

template <int lane>
[[gnu::always_inline]] inline __m128 broadcast(__m128 v) {
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(lane, lane, lane, lane));
}

// Per spring of a block: the inverse of its length and its stretch.
struct BlockLengths {
    alignas(16) float inverse[StepPlan::kBlock];
    alignas(16) float stretch[StepPlan::kBlock];
};

// Four springs per register: q = (x*x + y*y) + z*z of A - B, its root, the
// root's inverse and length - restLength. Returns `same` with lanes cleared
// where a spring's ends are not those the plan was made for.
[[gnu::always_inline]] inline __m128i computeLengths(const Spring* springs,
                                                     const SpringEnds* ends, float* inverses,
                                                     float* stretches, __m128i same) {
    __m128 squares[4];
    for (int j = 0; j < 4; ++j) {
        const Spring& s = springs[j];
        static_assert(offsetof(Spring, particleB) == sizeof(Particle*));
        const __m128i live = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&s.particleA));
        const __m128i planned = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ends + j));
        same = _mm_and_si128(same, _mm_cmpeq_epi32(live, planned));
        const __m128 d =
            _mm_sub_ps(loadLanes(s.particleA->position), loadLanes(s.particleB->position));
        squares[j] = _mm_mul_ps(d, d);
    }
    _MM_TRANSPOSE4_PS(squares[0], squares[1], squares[2], squares[3]);
    const __m128 q = _mm_add_ps(_mm_add_ps(squares[0], squares[1]), squares[2]);
    const __m128 length = _mm_sqrt_ps(q);
    // A zero squared length keeps the differences as they are (inverse 1)
    // and leaves the length 0, which sqrt(+0) already is.
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 isZero = _mm_cmpeq_ps(q, _mm_setzero_ps());
    const __m128 inverse =
        _mm_or_ps(_mm_and_ps(isZero, one), _mm_andnot_ps(isZero, _mm_div_ps(one, length)));
    const __m128 rest = _mm_setr_ps(springs[0].restLength, springs[1].restLength,
                                    springs[2].restLength, springs[3].restLength);
    _mm_store_ps(inverses, inverse);
    _mm_store_ps(stretches, _mm_sub_ps(length, rest));
    return same;
}

// One spring per register: its four terms, each into its slot.
[[gnu::always_inline]] inline void storeTerms(const Spring& s, float inverse, float stretch,
                                              __m128 scale, ForceRecord& recordA,
                                              ForceRecord& recordB) {
    const Particle& a = *s.particleA;
    const Particle& b = *s.particleB;
    const __m128 positionA = loadLanes(a.position), positionB = loadLanes(b.position);
    const __m128 velocityA = loadLanes(a.velocity), velocityB = loadLanes(b.velocity);
    const __m128 c = _mm_set1_ps(s.damping);
    _mm_store_ps(recordA.dampingForce, _mm_mul_ps(c, _mm_sub_ps(velocityB, velocityA)));
    _mm_store_ps(recordB.dampingForce, _mm_mul_ps(c, _mm_sub_ps(velocityA, velocityB)));
    const __m128 i = _mm_set1_ps(inverse), e = _mm_set1_ps(stretch), k = _mm_set1_ps(s.stiffness);
    const __m128 towardA = _mm_mul_ps(_mm_sub_ps(positionA, positionB), i);
    const __m128 towardB = _mm_mul_ps(_mm_sub_ps(positionB, positionA), i);
    _mm_store_ps(recordB.springForce, _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(e, towardA), k), scale));
    _mm_store_ps(recordA.springForce, _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(e, towardB), k), scale));
}

// Additions and products whose first operand is pinned: of two NaN operands
// the first one's bits are the result's, and the compiler may swap the
// operands of a commutative operation (to fold a load, say). These are the
// operand orders of the plain scalar step as built for x86: a sum's new term
// first, and in the particles' update the inner sum and the products first.
// `vex` picks the AVX encoding, which the AVX build must not mix with the
// legacy one.
template <bool vex>
[[gnu::always_inline]] inline __m128 addFirst(__m128 first, __m128 second) {
    if constexpr (vex) {
        asm("vaddps %2, %1, %0" : "=x"(first) : "x"(first), "x"(second));
    } else {
        asm("addps %1, %0" : "+x"(first) : "x"(second));
    }
    return first;
}

template <bool vex>
[[gnu::always_inline]] inline __m128 mulFirst(__m128 first, __m128 second) {
    if constexpr (vex) {
        asm("vmulps %2, %1, %0" : "=x"(first) : "x"(first), "x"(second));
    } else {
        asm("mulps %1, %0" : "+x"(first) : "x"(second));
    }
    return first;
}

// A particle's two sums folded from its slots onto the sums it had, in
// spring order.
template <bool vex>
[[gnu::always_inline]] inline void foldSums(__m128& springForce, __m128& dampingForce,
                                            const ForceRecord* record, std::uint32_t count) {
    for (std::uint32_t k = 0; k < count; ++k) {
        springForce = addFirst<vex>(_mm_load_ps(record[k].springForce), springForce);
        dampingForce = addFirst<vex>(_mm_load_ps(record[k].dampingForce), dampingForce);
    }
}

// One particle's sums folded from its slots, then its semi-implicit Euler
// step; the sums are left zero.
template <bool vex>
[[gnu::always_inline]] inline void advance(Particle& p, ParticleSlots slots,
                                           const ForceRecord* records, __m128 factor) {
    if (p.pinned) {
        p.velocity = {};
    } else {
        __m128 springForce = loadLanes(p.springForce);
        __m128 dampingForce = loadLanes(p.dampingForce);
        foldSums<vex>(springForce, dampingForce, records + slots.first, slots.count);
        const __m128 gravity = _mm_setr_ps(0.0f, -0.00001f, 0.0f, 0.0f);
        // dampingForce + (springForce + gravity), velocity + acceleration * f
        // and position + velocity * f, in the operand orders above.
        const __m128 acceleration =
            addFirst<vex>(addFirst<vex>(springForce, gravity), dampingForce);
        const __m128 velocity =
            addFirst<vex>(mulFirst<vex>(acceleration, factor), loadLanes(p.velocity));
        const __m128 position =
            addFirst<vex>(mulFirst<vex>(velocity, factor), loadLanes(p.position));
        // Each store's fourth lane lands on the next field, which is written after it.
        static_assert(offsetof(Particle, velocity) == 12 && offsetof(Particle, dampingForce) == 24);
        _mm_storeu_ps(&p.position.x, position);
        _mm_storeu_ps(&p.velocity.x, velocity);
    }
    p.dampingForce = {};
    p.springForce = {};
}

// The slots and the particles' state before they are advanced, kept between
// steps so that a step allocates only when the springs change.
struct StepState {
    StepPlan plan;
    std::vector<ForceRecord> records;
    std::vector<Particle> saved;  // in the order advanced, for a step that is undone

    void rebuild(std::span<const Particle> particles, std::span<const Spring> springs) {
        plan = buildStepPlan(particles, springs);
        records.assign(plan.recordCount, ForceRecord{});
        saved.resize(particles.size());
    }
};

// The step by the plan. If a block's springs turn out not to be those the
// plan was made for, every particle advanced so far is put back as it was
// and false is returned.
template <bool vex>
[[gnu::always_inline]] inline bool stepByPlan(StepState& state, std::span<Particle> particles,
                                              std::span<const Spring> springs,
                                              float stiffnessScale, float factor) {
    const StepPlan& plan = state.plan;
    ForceRecord* records = state.records.data();
    const __m128 scale = _mm_set1_ps(stiffnessScale);
    const __m128 f = _mm_set1_ps(factor);
    const std::size_t blocks = plan.advancedEnd.size() - 1;
    BlockLengths lengths;
    std::uint32_t done = 0;
    auto advanceUpTo = [&](std::uint32_t end) {
        for (; done < end; ++done) {
            const std::uint32_t index = plan.advanced[done];
            std::memcpy(&state.saved[done], &particles[index], sizeof(Particle));
            advance<vex>(particles[index], plan.particleSlots[index], records, f);
        }
    };
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::size_t first = b * StepPlan::kBlock;
        const std::size_t count = std::min(StepPlan::kBlock, springs.size() - first);
        const std::size_t whole = count / 4 * 4;
        __m128i same = _mm_set1_epi32(-1);
        for (std::size_t i = 0; i < whole; i += 4) {
            same = computeLengths(&springs[first + i], &plan.ends[first + i],
                                  lengths.inverse + i, lengths.stretch + i, same);
        }
        if (whole < count) {
            // The last springs, padded to a group with copies of the last one.
            Spring group[4];
            const std::size_t tail = first + whole;
            std::fill(std::copy(&springs[tail], springs.data() + springs.size(), group),
                      group + 4, springs.back());
            same = computeLengths(group, &plan.ends[tail], lengths.inverse + whole,
                                  lengths.stretch + whole, same);
        }
        for (std::size_t i = 0; i < count; ++i) {
            const SpringSlots slots = plan.slots[first + i];
            storeTerms(springs[first + i], lengths.inverse[i], lengths.stretch[i], scale,
                       records[slots.a], records[slots.b]);
        }
        if (_mm_movemask_epi8(same) != 0xFFFF) {
            for (std::uint32_t k = 0; k < done; ++k) {
                std::memcpy(&particles[plan.advanced[k]], &state.saved[k], sizeof(Particle));
            }
            return false;
        }
        advanceUpTo(plan.advancedEnd[b]);
    }
    advanceUpTo(plan.advancedEnd[blocks]);
    return true;
}

// The step is compiled twice: for the SSE2 baseline and, chosen at run time,
// with the AVX encoding of the same 4-lane operations (three-operand forms,
// loads folded into arithmetic). The operations and their roundings are the
// same; only the instruction count differs.
bool stepByPlanSse2(StepState& state, std::span<Particle> particles,
                    std::span<const Spring> springs, float stiffnessScale, float factor) {
    return stepByPlan<false>(state, particles, springs, stiffnessScale, factor);
}

[[gnu::target("avx")]] bool stepByPlanAvx(StepState& state, std::span<Particle> particles,
                                          std::span<const Spring> springs, float stiffnessScale,
                                          float factor) {
    return stepByPlan<true>(state, particles, springs, stiffnessScale, factor);
}

}  // namespace

bool stepInstructionsAvailable(StepInstructions instructions) {
    return instructions == StepInstructions::Sse2 || __builtin_cpu_supports("avx");
}

void stepParticles(std::span<Particle> particles, std::span<const Spring> springs,
                   float stiffnessScale, float factor, StepInstructions instructions) {
    static StepState state;
    const auto step = instructions == StepInstructions::Avx ? stepByPlanAvx : stepByPlanSse2;
    // The springs' ends are checked against the plan as they are read; a
    // plan for other springs or another particle store is made anew.
    if (!state.plan.fits(particles) || state.plan.springCount != springs.size() ||
        !step(state, particles, springs, stiffnessScale, factor)) {
        state.rebuild(particles, springs);
        step(state, particles, springs, stiffnessScale, factor);
    }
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
