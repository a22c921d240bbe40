// SPDX-License-Identifier: MIT
#include <cmath>
#include <stdexcept>

#include "sim/particles.h"
#include "tests/sim/sim_fixture.h"

namespace {

using ParticlesTest = SimTest;

TEST_F(ParticlesTest, NormalizeKeepsZeroAndScalesByTheRoundedInverse) {
    EXPECT_VEC3_EQ(normalize({0, 0, 0}), (Vec3{0, 0, 0}));
    // The length is 5. The expected values are written as products with 0.2f because dividing by 5
    // could round differently.
    EXPECT_VEC3_EQ(normalize({3, 0, 4}), (Vec3{3.0f * 0.2f, 0.0f, 4.0f * 0.2f}));

    // A squared length that underflows to zero leaves the vector as it is.
    const Vec3 tiny{1e-30f, 0, 0};
    // 1e-30 squared is far below the smallest float, so the sum is zero and its inverse would be
    // infinite.
    EXPECT_VEC3_EQ(normalize(tiny), tiny);

    // Bit for bit: the inverse of the float length, then one product each.
    const Vec3 v{1.0f, 2.0f, 2.5f};
    const float s = v.x * v.x + v.y * v.y + v.z * v.z;
    const float inv = 1.0f / std::sqrt(s);
    EXPECT_VEC3_EQ(normalize(v), (Vec3{v.x * inv, v.y * inv, v.z * inv}));
}

TEST_F(ParticlesTest, MakeSpringMeasuresTheRestLength) {
    struct Case {
        Vec3 a, b;
        float restLength;
    } const cases[] = {
        {{0, 30, 0}, {0, 30, 0}, 0.0f},              // coinciding ends
        {{0, 30, 0}, {0, 25, 0}, 5.0f},              // along an axis
        {{0, 30, 0}, {5, 25, 0}, std::sqrt(50.0f)},  // face diagonal
        {{1, 2, 3}, {4, 6, 3}, 5.0f},
    };
    // The last row differs by 3, 4 and 0, which gives 5 off the axes.
    for (const Case& c : cases) {
        Particle a, b;
        a.position = c.a;
        b.position = c.b;
        const Spring s = makeSpring(&a, &b, 0.001f, 0.000005f);
        EXPECT_EQ(s.restLength, c.restLength);
        // The spring must refer to the caller's particles themselves, not to copies, so addresses
        // are compared.
        EXPECT_EQ(s.particleA, &a);
        EXPECT_EQ(s.particleB, &b);
        EXPECT_EQ(s.damping, 0.001f);
        EXPECT_EQ(s.stiffness, 0.000005f);
    }
    EXPECT_EQ(std::sqrt(50.0f), 7.07106781f);
}

TEST_F(ParticlesTest, ReserveParticlesGivesExactlySixtyFourOnce) {
    reserveParticles();
    EXPECT_EQ(g_particles.capacity(), 64u);
    const Particle* storage = g_particles.data();
    addParticle({1, 2, 3});
    reserveParticles();
    // Springs and references point into this storage, so a repeated call must not move it.
    EXPECT_EQ(g_particles.data(), storage);

    // Room beyond 64 must be left alone: the call neither shrinks the store nor moves it.
    g_particles.reserve(100);
    storage = g_particles.data();
    reserveParticles();
    EXPECT_EQ(g_particles.capacity(), 100u);
    EXPECT_EQ(g_particles.data(), storage);
    EXPECT_VEC3_EQ(g_particles[0].position, (Vec3{1, 2, 3}));
}

TEST_F(ParticlesTest, ParticleAtRejectsIndicesOutsideTheStore) {
    EXPECT_THROW(particleAt(0), std::invalid_argument);  // empty store
    addParticle({0, 0, 0});
    addParticle({1, 0, 0});
    EXPECT_EQ(&particleAt(1), &g_particles[1]);
    // With two particles stored, 2 is the first bad index. It lies inside the reserved room of 64,
    // so the check has to use the size and not the capacity.
    for (int bad : {-1, 2, 64}) EXPECT_THROW(particleAt(bad), std::invalid_argument) << bad;
}

TEST_F(ParticlesTest, SpringCountFollowsAddSpring) {
    EXPECT_EQ(springCount(), 0);
    // This reference survives the next addParticle because room was reserved before the first
    // push.
    Particle& a = addParticle({0, 0, 0});
    Particle& b = addParticle({0, 5, 0});
    addSpring(makeSpring(&a, &b, 0.001f, 0.000005f));
    // The same pair in reverse is stored as a second spring; addSpring does not merge repeats.
    addSpring(makeSpring(&b, &a, 0.001f, 0.000005f));
    EXPECT_EQ(springCount(), 2);
    EXPECT_EQ(g_springs[1].particleA, &b);
}

TEST_F(ParticlesTest, DisplaceMovesPinnedAndMovingParticlesAlike) {
    Particle& pinned = addParticle({0, 30, 0}, true);
    // The return value is the new position, and pinning does not block the move.
    const Vec3 moved = displaceParticle(pinned, {0, 0, -2});
    EXPECT_VEC3_EQ(moved, (Vec3{0, 30, -2}));
    EXPECT_VEC3_EQ(pinned.position, moved);
    EXPECT_TRUE(pinned.pinned);

    Particle& moving = addParticle({5, 25, 0});
    // A non-zero velocity shows that displacing changes the position alone.
    moving.velocity = {0.25f, -1, 0};
    displaceParticle(moving, {2, 0, 0});
    EXPECT_VEC3_EQ(moving.position, (Vec3{7, 25, 0}));
    EXPECT_VEC3_EQ(moving.velocity, (Vec3{0.25f, -1, 0}));
}

}  // namespace
