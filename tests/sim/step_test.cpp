// SPDX-License-Identifier: MIT
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "sim/lattice.h"
#include "sim/particles.h"
#include "sim/step.h"
#include "tests/sim/sim_fixture.h"
#include "tests/support/selected_level.h"
#include "tools/reference_step.h"

namespace {

using StepTest = SimTest;

constexpr float kGravityY = -0.00001f;

void expectForcesCleared() {
    for (const Particle& p : g_particles) {
        EXPECT_VEC3_EQ(p.springForce, (Vec3{}));
        EXPECT_VEC3_EQ(p.dampingForce, (Vec3{}));
    }
}

TEST_F(StepTest, LoneParticleFallsByGravityScaledTwiceByTheFactor) {
    Particle& p = addParticle({1, 30, -2});
    stepSimulation(60.0f);
    const float v1 = kGravityY * 60.0f;
    const float y1 = 30.0f + v1 * 60.0f;
    EXPECT_VEC3_EQ(p.velocity, (Vec3{0, v1, 0}));
    EXPECT_VEC3_EQ(p.position, (Vec3{1, y1, -2}));

    stepSimulation(60.0f);
    const float v2 = v1 + kGravityY * 60.0f;
    EXPECT_EQ(v2, 2 * v1);
    EXPECT_VEC3_EQ(p.velocity, (Vec3{0, v2, 0}));
    EXPECT_VEC3_EQ(p.position, (Vec3{1, y1 + v2 * 60.0f, -2}));
    // Three first-step displacements in all, up to the rounding of positions near 30.
    EXPECT_NEAR(30.0f - p.position.y, 3 * (30.0f - y1), 4e-6f);
    expectForcesCleared();
}

TEST_F(StepTest, ZeroFactorMovesNothingButClearsTheSums) {
    Particle& a = addParticle({0, 0, 0});
    Particle& b = addParticle({0, 7, 0});
    a.velocity = {1, 0, 0};
    addSpring(makeSpring(&a, &b, 0.001f, 0.000005f));
    displaceParticle(b, {0, 1, 0});  // stretched
    stepSimulation(0.0f);
    EXPECT_VEC3_EQ(a.position, (Vec3{0, 0, 0}));
    EXPECT_VEC3_EQ(b.position, (Vec3{0, 8, 0}));
    EXPECT_VEC3_EQ(a.velocity, (Vec3{1, 0, 0}));
    EXPECT_VEC3_EQ(b.velocity, (Vec3{}));
    expectForcesCleared();
}

// A stretched, moving spring against the step's formulas evaluated one
// float operation at a time, for several stiffness scales.
TEST_F(StepTest, SpringForcesMatchSinglePrecisionBitForBit) {
    for (float scale : {1.0f, 0.0f, -0.75f, 2.5f}) {
        reset();
        g_stiffnessScale = scale;
        Particle& a = addParticle({0.5f, 30, 0.25f});
        Particle& b = addParticle({3, 24, 1});
        const float c = 0.001f, k = 0.000005f;
        addSpring(makeSpring(&a, &b, c, k));
        const float rest = g_springs[0].restLength;
        displaceParticle(b, {1.5f, -0.5f, 0.75f});
        a.velocity = {0.01f, -0.02f, 0.03f};
        b.velocity = {-0.004f, 0.005f, 0.0f};
        const Particle a0 = a, b0 = b;
        const float f = 59.94f;

        stepSimulation(f);

        const Vec3 dA{c * (b0.velocity.x - a0.velocity.x), c * (b0.velocity.y - a0.velocity.y),
                      c * (b0.velocity.z - a0.velocity.z)};
        const Vec3 dB{c * (a0.velocity.x - b0.velocity.x), c * (a0.velocity.y - b0.velocity.y),
                      c * (a0.velocity.z - b0.velocity.z)};
        const float dx = a0.position.x - b0.position.x, dy = a0.position.y - b0.position.y,
                    dz = a0.position.z - b0.position.z;
        const float q = dx * dx + dy * dy + dz * dz;
        const float e = std::sqrt(q) - rest;
        const float inv = 1.0f / std::sqrt(q);
        const Vec3 toA{dx * inv, dy * inv, dz * inv};
        const Vec3 toB{-dx * inv, -dy * inv, -dz * inv};
        const Vec3 fB{((e * toA.x) * k) * scale, ((e * toA.y) * k) * scale,
                      ((e * toA.z) * k) * scale};
        const Vec3 fA{((e * toB.x) * k) * scale, ((e * toB.y) * k) * scale,
                      ((e * toB.z) * k) * scale};

        auto advance = [f](const Particle& p0, Vec3 spring, Vec3 damping, const Particle& p) {
            const Vec3 acc{damping.x + (spring.x + 0.0f), damping.y + (spring.y + kGravityY),
                           damping.z + (spring.z + 0.0f)};
            const Vec3 v{p0.velocity.x + acc.x * f, p0.velocity.y + acc.y * f,
                         p0.velocity.z + acc.z * f};
            EXPECT_VEC3_EQ(p.velocity, v);
            EXPECT_VEC3_EQ(p.position, (Vec3{p0.position.x + v.x * f, p0.position.y + v.y * f,
                                             p0.position.z + v.z * f}));
        };
        SCOPED_TRACE(scale);
        advance(a0, fA, dA, a);
        advance(b0, fB, dB, b);
        expectForcesCleared();
    }
}

TEST_F(StepTest, StretchedSpringPullsEndsTogetherAndNegativeScalePushesThemApart) {
    struct Case {
        float scale;
        int direction;  // sign of b's change in x relative to gravity-free motion
    } const cases[] = {{1.0f, -1}, {-1.0f, +1}, {0.0f, 0}};
    for (const Case& c : cases) {
        reset();
        g_stiffnessScale = c.scale;
        Particle& a = addParticle({0, 0, 0}, true);
        Particle& b = addParticle({5, 0, 0});
        addSpring(makeSpring(&a, &b, 0.001f, 0.000005f));
        displaceParticle(b, {1, 0, 0});
        stepSimulation(60.0f);
        const float moved = b.position.x - 6.0f;
        EXPECT_EQ((moved > 0) - (moved < 0), c.direction) << c.scale;
        EXPECT_EQ(b.position.y, kGravityY * 60.0f * 60.0f) << c.scale;  // gravity unaffected
    }
}

TEST_F(StepTest, CoincidingEndsGetNoSpringForceButStillDamp) {
    Particle& a = addParticle({2, 2, 2});
    Particle& b = addParticle({2, 2, 2});
    Spring s = makeSpring(&a, &b, 0.001f, 0.000005f);
    s.restLength = 5.0f;  // would push hard if the direction were not zero
    addSpring(s);
    a.velocity = {1, 0, 0};
    stepSimulation(1.0f);
    const float damp = 0.001f * (0.0f - 1.0f);
    EXPECT_VEC3_EQ(a.velocity, (Vec3{1.0f + damp, kGravityY, 0}));
    EXPECT_VEC3_EQ(b.velocity, (Vec3{-damp, kGravityY, 0}));
}

TEST_F(StepTest, PinnedParticleHoldsAndUnpinnedStartsFromRest) {
    Particle& anchor = addParticle({0, 0, 0}, true);
    Particle& held = addParticle({0, -9, 0}, true);
    addSpring(makeSpring(&anchor, &held, 0.001f, 0.000005f));
    displaceParticle(held, {0, -3, 0});  // stretched hard
    for (int i = 0; i < 50; ++i) stepSimulation(60.0f);
    EXPECT_VEC3_EQ(held.position, (Vec3{0, -12, 0}));
    EXPECT_VEC3_EQ(held.velocity, (Vec3{}));
    expectForcesCleared();

    held.pinned = false;
    stepSimulation(60.0f);
    // One step's forces only: the spring's pull (stretch 3) and gravity.
    const float pull = ((3.0f * 1.0f) * 0.000005f) * 1.0f;
    const float v = (0.0f + (pull + kGravityY)) * 60.0f;
    EXPECT_VEC3_EQ(held.velocity, (Vec3{0, v, 0}));
    EXPECT_VEC3_EQ(held.position, (Vec3{0, -12.0f + v * 60.0f, 0}));
}

TEST_F(StepTest, FirstStepAfterTheBuildIsGravityAlone) {
    buildLattice();
    std::vector<Vec3> before;
    for (const Particle& p : g_particles) before.push_back(p.position);
    stepSimulation(60.0f);
    const float v = kGravityY * 60.0f;
    for (int i = 0; i < 64; ++i) {
        const Particle& p = g_particles[i];
        SCOPED_TRACE(i);
        if (p.pinned) {
            EXPECT_VEC3_EQ(p.position, before[i]);
            EXPECT_VEC3_EQ(p.velocity, (Vec3{}));
        } else {
            EXPECT_VEC3_EQ(p.velocity, (Vec3{0, v, 0}));
            EXPECT_VEC3_EQ(p.position, (Vec3{before[i].x, before[i].y + v * 60.0f, before[i].z}));
        }
    }
    EXPECT_VEC3_EQ(g_particles[0].position, (Vec3{0, 30, 0}));
    EXPECT_VEC3_EQ(g_particles[60].position, (Vec3{15, 30, 15}));
}

// A copy of the global stores whose springs point into the copy, stepped by
// the plain scalar step alongside the program's step.
struct ReferenceBody {
    std::vector<Particle> particles = g_particles;
    std::vector<Spring> springs;

    ReferenceBody() {
        for (Spring s : g_springs) {
            s.particleA = particles.data() + (s.particleA - g_particles.data());
            s.particleB = particles.data() + (s.particleB - g_particles.data());
            springs.push_back(s);
        }
    }

    void step(float f) { referenceStep(particles, springs, g_stiffnessScale, f); }
};

// Bit for bit, so that even the sign of a zero must agree; a NaN need only
// meet a NaN, since which operand's payload an add or multiply of two NaNs
// keeps is the compiler's choice of operand order, in both steps alike.
bool sameBits(float a, float b) {
    if (std::isnan(a) && std::isnan(b)) return true;
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

bool sameBits(const Vec3& a, const Vec3& b) {
    return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z);
}

// Returns the index of the first particle that differs, or -1.
int firstDifference(const std::vector<Particle>& expected) {
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Particle& p = g_particles[i];
        const Particle& e = expected[i];
        if (!sameBits(p.position, e.position) || !sameBits(p.velocity, e.velocity) ||
            !sameBits(p.dampingForce, e.dampingForce) || !sameBits(p.springForce, e.springForce)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Both steps in lockstep, compared after every step; `change` alters both
// bodies the same way before step n and gives the factor.
template <typename Change>
void expectSameStepsAsReference(int steps, Change change) {
    ReferenceBody reference;
    for (int n = 0; n < steps; ++n) {
        const float f = change(n, reference.particles);
        stepParticles(g_particles, g_springs, g_stiffnessScale, f);
        reference.step(f);
        const int differs = firstDifference(reference.particles);
        ASSERT_EQ(differs, -1) << "particle " << differs << " after step " << n;
    }
}

// Each lane type the step is built for, where the processor has it.
class StepLanesTest : public SimTest, public ::testing::WithParamInterface<simd::Level> {
protected:
    void SetUp() override {
        SimTest::SetUp();
        if (!simd::available(GetParam())) GTEST_SKIP() << "not on this processor";
        level_.emplace(GetParam());
    }
    void TearDown() override {
        level_.reset();
        SimTest::TearDown();
    }

private:
    std::optional<SelectedLevel> level_;
};

INSTANTIATE_TEST_SUITE_P(Lanes, StepLanesTest, ::testing::ValuesIn(simd::kLevels), levelTestName);

// The built body, pushed, pinned and unpinned, under changing scales (zero
// and, in short spells that the body survives, negative) and factors (0
// among them), with two ends made to coincide; it stays finite throughout.
TEST_P(StepLanesTest, BuiltBodyMatchesThePlainStepBitForBitOverThousandsOfSteps) {
    buildLattice();
    particleAt(1).position = particleAt(2).position;  // coinciding ends
    static constexpr float scales[] = {1.0f, 1.75f, 0.25f, 0.0f, 1.25f};
    expectSameStepsAsReference(4000, [](int n, std::vector<Particle>& ref) {
        g_stiffnessScale = n % 500 >= 470 ? (n % 1000 < 500 ? -0.5f : -1.25f)
                                          : scales[(n / 250) % std::size(scales)];
        if (n % 97 == 0) {
            const int i = (n * 7) % 64;
            const Vec3 push{0.5f, -0.25f * static_cast<float>(n % 5), 0.125f};
            displaceParticle(particleAt(i), push);
            displaceParticle(ref[i], push);
        }
        if (n % 400 == 200) {
            const int i = (n / 400 * 13 + 5) % 64;
            particleAt(i).pinned = ref[i].pinned = !ref[i].pinned;
        }
        if (n % 500 == 499) return 0.0f;
        return n % 3 == 0 ? 60.0f : 59.5f;
    });
    for (const Particle& p : g_particles) ASSERT_TRUE(std::isfinite(p.position.y));
    EXPECT_FALSE(g_particles[63].position == (Vec3{15, 15, 15}));  // the body did move
}

// Infinities and NaNs spread through the body and stay; the step must carry
// them, and the signs of zeros, exactly as the plain step does.
TEST_P(StepLanesTest, NonFiniteValuesMatchThePlainStepBitForBit) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    buildLattice();
    expectSameStepsAsReference(300, [&](int n, std::vector<Particle>& ref) {
        auto set = [&](int i, Vec3 Particle::*field, Vec3 value) {
            particleAt(i).*field = ref[i].*field = value;
        };
        if (n == 10) set(21, &Particle::velocity, {-0.0f, inf, 0.0f});
        if (n == 40) set(42, &Particle::position, {nan, 20.0f, -0.0f});
        if (n == 80) set(5, &Particle::position, {-inf, inf, 1e-40f});
        if (n == 120) set(60, &Particle::velocity, {nan, -inf, -0.0f});
        return n % 2 == 0 ? 60.0f : -3.0f;
    });
}

// Random small systems: any number of springs (block edges and partial
// register groups included), springs from a particle to itself, repeated
// pairs, coinciding ends, negative constants, sums left non-zero by the
// caller, pinned particles.
TEST_P(StepLanesTest, RandomSmallSystemsMatchThePlainStepBitForBit) {
    std::mt19937 random(20261222);
    auto uniform = [&](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    auto pick = [&](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
    for (int trial = 0; trial < 200; ++trial) {
        reset();
        const int particles = 1 + pick(12);
        for (int i = 0; i < particles; ++i) {
            Vec3 position{uniform(-5, 5), uniform(-5, 5), uniform(-5, 5)};
            if (i > 0 && pick(4) == 0) position = g_particles[pick(i)].position;
            Particle& p = addParticle(position, pick(5) == 0);
            p.velocity = {uniform(-1, 1), pick(3) == 0 ? -0.0f : uniform(-1, 1), 0.0f};
            if (pick(6) == 0) p.springForce = {uniform(-1e-3f, 1e-3f), -0.0f, 0.0f};
            if (pick(6) == 0) p.dampingForce = {0.0f, uniform(-1e-3f, 1e-3f), -0.0f};
        }
        const int springs = pick(150);
        for (int i = 0; i < springs; ++i) {
            Spring s = makeSpring(&g_particles[pick(particles)], &g_particles[pick(particles)],
                                  uniform(-0.01f, 0.01f), uniform(-1e-4f, 1e-4f));
            if (pick(3) == 0) s.restLength = uniform(0, 8);
            addSpring(s);
        }
        g_stiffnessScale = uniform(-3, 3);
        const float f = pick(8) == 0 ? 0.0f : uniform(-60, 120);
        SCOPED_TRACE(trial);
        expectSameStepsAsReference(5, [f](int, std::vector<Particle>&) { return f; });
    }
}

// A body too large for the cache, stepped in stores of its own: the step
// asks for its springs ahead of use, which must not change a bit. Random
// ends keep most springs far apart in memory.
TEST_P(StepLanesTest, LargeBodyMatchesThePlainStepBitForBit) {
    std::mt19937 random(7);
    auto uniform = [&](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    std::vector<Particle> particles(3000);
    for (Particle& p : particles) {
        p.position = {uniform(-50, 50), uniform(-50, 50), uniform(-50, 50)};
        p.velocity = {uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)};
        p.pinned = uniform(0, 1) < 0.05f;
    }
    std::vector<Spring> springs;
    for (int i = 0; i < 20000; ++i) {
        const std::size_t a = random() % particles.size(), b = random() % particles.size();
        springs.push_back(makeSpring(&particles[a], &particles[b], 0.001f, 0.000005f));
        springs.back().restLength *= uniform(0.5f, 1.5f);
    }
    std::vector<Particle> expected = particles;
    std::vector<Spring> expectedSprings = springs;
    for (Spring& s : expectedSprings) {
        s.particleA = expected.data() + (s.particleA - particles.data());
        s.particleB = expected.data() + (s.particleB - particles.data());
    }
    for (int n = 0; n < 3; ++n) {
        stepParticles(particles, springs, 1.5f, 60.0f);
        referenceStep(expected, expectedSprings, 1.5f, 60.0f);
        for (std::size_t i = 0; i < particles.size(); ++i) {
            ASSERT_TRUE(sameBits(particles[i].position, expected[i].position) &&
                        sameBits(particles[i].velocity, expected[i].velocity))
                << "particle " << i << " after step " << n;
        }
    }
}

}  // namespace
