#include <cmath>
#include <cstring>
#include <vector>

#include "sim/lattice.h"
#include "sim/particles.h"
#include "sim/step.h"
#include "sim_fixture.h"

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
        const Vec3 fB{((e * toA.x) * k) * scale, ((e * toA.y) * k) * scale, ((e * toA.z) * k) * scale};
        const Vec3 fA{((e * toB.x) * k) * scale, ((e * toB.y) * k) * scale, ((e * toB.z) * k) * scale};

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

// The step's formulas evaluated literally, on a copy of the body, with
// normalize() called for each direction.
void referenceStep(std::vector<Particle>& particles, const std::vector<std::pair<int, int>>& ends,
                   float f) {
    for (std::size_t i = 0; i < ends.size(); ++i) {
        Particle& a = particles[ends[i].first];
        Particle& b = particles[ends[i].second];
        const Spring& s = g_springs[i];
        const Vec3 dA = s.damping * (b.velocity - a.velocity);
        const Vec3 dB = s.damping * (a.velocity - b.velocity);
        const Vec3 d = a.position - b.position;
        const float q = d.x * d.x + d.y * d.y + d.z * d.z;
        const float len = q == 0.0f ? 0.0f : std::sqrt(q);
        const float e = len - s.restLength;
        const Vec3 fB = ((e * normalize(a.position - b.position)) * s.stiffness) * g_stiffnessScale;
        const Vec3 fA = ((e * normalize(b.position - a.position)) * s.stiffness) * g_stiffnessScale;
        a.springForce = a.springForce + fA;
        b.springForce = b.springForce + fB;
        a.dampingForce = a.dampingForce + dA;
        b.dampingForce = b.dampingForce + dB;
    }
    for (Particle& p : particles) {
        if (p.pinned) {
            p.velocity = p.dampingForce = p.springForce = Vec3{};
            continue;
        }
        const Vec3 acc = p.dampingForce + (p.springForce + Vec3{0.0f, kGravityY, 0.0f});
        p.velocity = p.velocity + acc * f;
        p.position = p.position + p.velocity * f;
        p.dampingForce = p.springForce = Vec3{};
    }
}

TEST_F(StepTest, BuiltBodyFollowsTheLiteralFormulasBitForBitOverManySteps) {
    buildLattice();
    g_stiffnessScale = 1.75f;
    displaceParticle(particleAt(63), {2, -2, 0});
    displaceParticle(particleAt(21), {0, 0, 2});
    particleAt(1).position = particleAt(2).position;  // coinciding ends
    std::vector<std::pair<int, int>> ends;
    for (const Spring& s : g_springs) {
        ends.push_back({static_cast<int>(s.particleA - g_particles.data()),
                        static_cast<int>(s.particleB - g_particles.data())});
    }
    std::vector<Particle> reference = g_particles;

    for (int step = 0; step < 400; ++step) {
        const float f = step % 3 == 0 ? 60.0f : 59.5f;
        stepSimulation(f);
        referenceStep(reference, ends, f);
    }
    for (int i = 0; i < 64; ++i) {
        // Byte-wise, so that even the sign of a zero must agree.
        EXPECT_EQ(std::memcmp(&g_particles[i], &reference[i], offsetof(Particle, pinned)), 0) << i;
    }
    EXPECT_NE(g_particles[63].position.y, 15.0f - 2.0f);  // the body did move
}

}  // namespace
