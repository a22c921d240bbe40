#include "sim/step.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <vector>

// The step is written with SSE2 so that it runs on every x86-64. Every lane
// operation rounds exactly as the same float operation in scalar code, and the
// operations are those of the step's formulas in their written order: no fused
// or reordered arithmetic, no approximate roots or reciprocals. The force sums
// are gathered in spring order, as their rounding depends on it.

namespace {

// Copies of the particles' vectors, one 4-lane vector each with lane 3 zero,
// laid out with the particle store's stride: a spring finds its ends' copies
// at its pointers plus a fixed offset, with no index arithmetic.
struct StateLanes {
    float position[4];
    float velocity[4];
};
struct SumLanes {
    float springForce[4];
    float dampingForce[4];
};
static_assert(sizeof(StateLanes) <= sizeof(Particle) && sizeof(SumLanes) <= sizeof(Particle));

class ParticleCopies {
public:
    // Start-of-step positions and velocities, and the sums as the caller left them.
    void load(std::span<const Particle> particles) {
        base_ = reinterpret_cast<const std::byte*>(particles.data());
        const std::size_t bytes = particles.size_bytes() + sizeof(Particle);
        if (state_.size() < bytes) {
            state_.resize(bytes);
            sums_.resize(bytes);
        }
        for (std::size_t i = 0; i < particles.size(); ++i) {
            const Particle& p = particles[i];
            StateLanes& s = stateOf(&p);
            SumLanes& sums = sumsOf(&p);
            _mm_storeu_ps(s.position, load3(p.position));
            _mm_storeu_ps(s.velocity, load3(p.velocity));
            _mm_storeu_ps(sums.springForce, load3(p.springForce));
            _mm_storeu_ps(sums.dampingForce, load3(p.dampingForce));
        }
    }

    StateLanes& stateOf(const Particle* p) {
        return *reinterpret_cast<StateLanes*>(state_.data() + offsetOf(p));
    }
    SumLanes& sumsOf(const Particle* p) {
        return *reinterpret_cast<SumLanes*>(sums_.data() + offsetOf(p));
    }

private:
    static __m128 load3(const Vec3& v) { return _mm_setr_ps(v.x, v.y, v.z, 0.0f); }
    std::ptrdiff_t offsetOf(const Particle* p) const {
        return reinterpret_cast<const std::byte*>(p) - base_;
    }

    const std::byte* base_ = nullptr;
    std::vector<std::byte> state_;
    std::vector<std::byte> sums_;
};

Vec3 store3(__m128 v) {
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, v);
    return {lanes[0], lanes[1], lanes[2]};
}

// Springs per pass: small enough for the first-level cache, large enough
// that the independent iterations of a pass hide the root and division.
constexpr std::size_t kBlock = 64;

struct Lengths {
    alignas(16) float inverse[kBlock];
    alignas(16) float stretch[kBlock];
};

// Four springs per register: q = (x*x + y*y) + z*z of A - B, its root, the
// root's inverse and the stretch. Lanes past `count` are not used.
void computeLengths(const Spring* springs, std::size_t count, ParticleCopies& copies,
                    Lengths& out) {
    const __m128 one = _mm_set1_ps(1.0f);
    for (std::size_t i = 0; i < count; i += 4) {
        __m128 squares[4];
        float restLength[4];
        for (std::size_t k = 0; k < 4; ++k) {
            const Spring& s = springs[std::min(i + k, count - 1)];
            const __m128 d = _mm_sub_ps(_mm_loadu_ps(copies.stateOf(s.particleA).position),
                                        _mm_loadu_ps(copies.stateOf(s.particleB).position));
            squares[k] = _mm_mul_ps(d, d);
            restLength[k] = s.restLength;
        }
        _MM_TRANSPOSE4_PS(squares[0], squares[1], squares[2], squares[3]);
        const __m128 q = _mm_add_ps(_mm_add_ps(squares[0], squares[1]), squares[2]);
        const __m128 length = _mm_sqrt_ps(q);
        // A zero squared length keeps the differences as they are (inverse 1)
        // and leaves the length 0, which sqrt(+0) already is.
        const __m128 isZero = _mm_cmpeq_ps(q, _mm_setzero_ps());
        const __m128 inverse = _mm_or_ps(_mm_and_ps(isZero, one),
                                         _mm_andnot_ps(isZero, _mm_div_ps(one, length)));
        _mm_store_ps(out.inverse + i, inverse);
        _mm_store_ps(out.stretch + i, _mm_sub_ps(length, _mm_setr_ps(restLength[0], restLength[1], restLength[2], restLength[3])));
    }
}

// One spring per register; the sums are added to in spring order, because
// each sum's rounding depends on the order of its terms.
void addForces(const Spring* springs, std::size_t count, float stiffnessScale,
               ParticleCopies& copies, const Lengths& lengths) {
    const __m128 scale = _mm_set1_ps(stiffnessScale);
    for (std::size_t i = 0; i < count; ++i) {
        const Spring& s = springs[i];
        const StateLanes& a = copies.stateOf(s.particleA);
        const StateLanes& b = copies.stateOf(s.particleB);
        const __m128 positionA = _mm_loadu_ps(a.position), positionB = _mm_loadu_ps(b.position);
        const __m128 velocityA = _mm_loadu_ps(a.velocity), velocityB = _mm_loadu_ps(b.velocity);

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

        SumLanes& sumsA = copies.sumsOf(s.particleA);
        SumLanes& sumsB = copies.sumsOf(s.particleB);
        _mm_storeu_ps(sumsA.springForce, _mm_add_ps(_mm_loadu_ps(sumsA.springForce), forceA));
        _mm_storeu_ps(sumsB.springForce, _mm_add_ps(_mm_loadu_ps(sumsB.springForce), forceB));
        _mm_storeu_ps(sumsA.dampingForce, _mm_add_ps(_mm_loadu_ps(sumsA.dampingForce), dampingA));
        _mm_storeu_ps(sumsB.dampingForce, _mm_add_ps(_mm_loadu_ps(sumsB.dampingForce), dampingB));
    }
}

void gatherSpringForces(std::span<const Spring> springs, float stiffnessScale,
                        ParticleCopies& copies) {
    Lengths lengths;
    for (std::size_t first = 0; first < springs.size(); first += kBlock) {
        const std::size_t count = std::min(kBlock, springs.size() - first);
        const Spring* block = springs.data() + first;
        computeLengths(block, count, copies, lengths);
        addForces(block, count, stiffnessScale, copies, lengths);
    }
}

void advanceParticles(std::span<Particle> particles, float factor, ParticleCopies& copies) {
    const __m128 gravity = _mm_setr_ps(0.0f, -0.00001f, 0.0f, 0.0f);
    const __m128 f = _mm_set1_ps(factor);
    for (Particle& p : particles) {
        if (!p.pinned) {
            const StateLanes& state = copies.stateOf(&p);
            const SumLanes& sums = copies.sumsOf(&p);
            const __m128 acceleration =
                _mm_add_ps(_mm_loadu_ps(sums.dampingForce),
                           _mm_add_ps(_mm_loadu_ps(sums.springForce), gravity));
            const __m128 velocity =
                _mm_add_ps(_mm_loadu_ps(state.velocity), _mm_mul_ps(acceleration, f));
            p.velocity = store3(velocity);
            p.position = store3(_mm_add_ps(_mm_loadu_ps(state.position), _mm_mul_ps(velocity, f)));
        } else {
            p.velocity = {};
        }
        p.dampingForce = {};
        p.springForce = {};
    }
}

}  // namespace

void stepParticles(std::span<Particle> particles, std::span<const Spring> springs,
                   float stiffnessScale, float factor) {
    // Kept between steps so that a step allocates only when the store grows.
    static ParticleCopies copies;
    copies.load(particles);
    gatherSpringForces(springs, stiffnessScale, copies);
    advanceParticles(particles, factor, copies);
}

void stepSimulation(float frameRate) {
    stepParticles(g_particles, g_springs, g_stiffnessScale, frameRate);
}
