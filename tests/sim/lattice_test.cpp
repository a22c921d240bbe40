// SPDX-License-Identifier: MIT
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "sim/lattice.h"
#include "sim/particles.h"
#include "tests/sim/sim_fixture.h"

namespace {

// Checks the body that buildLattice makes: particle positions, pins, and the order, ends and
// constants of its springs. SetUp clears the global stores through the base fixture before
// building, so each test sees a fresh lattice. Springs hold pointers into g_particles, and indexOf
// turns them back into indices by subtraction, which works as long as that vector has not moved.
// Index 16 * ix + 4 * iz + iy sits at (5 * ix, 30 - 5 * iy, 5 * iz), so 60 is (15, 30, 15).
class LatticeTest : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        buildLattice();
    }

    static int indexOf(const Particle* p) { return static_cast<int>(p - g_particles.data()); }
    static std::pair<int, int> ends(int spring) {
        return {indexOf(g_springs[spring].particleA), indexOf(g_springs[spring].particleB)};
    }
};

TEST_F(LatticeTest, ParticlesSitOnTheGridInBuildOrder) {
    ASSERT_EQ(g_particles.size(), 64u);
    // Growing past the reserved room would move the particles and leave the springs with dangling
    // pointers.
    EXPECT_EQ(g_particles.capacity(), 64u);
    struct Case {
        int index;
        Vec3 position;
    } const cases[] = {
        {0, {0, 30, 0}},  {1, {0, 25, 0}},    {3, {0, 15, 0}},    {4, {0, 30, 5}},
        {16, {5, 30, 0}}, {60, {15, 30, 15}}, {63, {15, 15, 15}},
    };
    for (const Case& c : cases) EXPECT_VEC3_EQ(g_particles[c.index].position, c.position);
    for (const Particle& p : g_particles) {
        EXPECT_VEC3_EQ(p.velocity, (Vec3{}));
        EXPECT_VEC3_EQ(p.springForce, (Vec3{}));
        EXPECT_VEC3_EQ(p.dampingForce, (Vec3{}));
    }
}

TEST_F(LatticeTest, OnlyTheTwoTopCornersArePinned) {
    for (int i = 0; i < 64; ++i) EXPECT_EQ(g_particles[i].pinned, i == 0 || i == 60) << i;
    EXPECT_EQ(g_cornerParticle, 60);
}

TEST_F(LatticeTest, SpringsComeInBuildOrder) {
    ASSERT_EQ(springCount(), 360);
    using Ends = std::pair<int, int>;
    // Each pair is particleA then particleB, so the direction counts: {4, 1} does not match {1,
    // 4}.
    const std::vector<Ends> first = {{0, 1}, {1, 2}, {2, 3}, {0, 4}, {4, 1},
                                     {4, 5}, {1, 5}, {0, 5}, {5, 2}};
    for (int i = 0; i < static_cast<int>(first.size()); ++i) EXPECT_EQ(ends(i), first[i]) << i;

    // Particle 16's creation begins at spring 42 with its edge along x.
    EXPECT_EQ(ends(42), (Ends{0, 16}));

    const std::vector<Ends> of60 = {{44, 60}, {56, 60}, {60, 57}, {40, 60}, {60, 45}};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ends(333 + i), of60[i]) << 333 + i;
    // The last particle's six springs fill 354 to 359, the end of the store: three edges, then
    // three face diagonals.
    const std::vector<Ends> of63 = {{47, 63}, {62, 63}, {59, 63}, {58, 63}, {46, 63}, {43, 63}};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(ends(354 + i), of63[i]) << 354 + i;
}

TEST_F(LatticeTest, EveryPairIsJoinedOnceAtItsExactRestLength) {
    std::set<std::pair<int, int>> pairs;
    int edges = 0, diagonals = 0;
    for (int i = 0; i < springCount(); ++i) {
        auto [a, b] = ends(i);
        // Sorting the two ends makes a spring and its reverse the same key, and insert reports
        // false for a repeat.
        EXPECT_TRUE(pairs.insert({std::min(a, b), std::max(a, b)}).second) << "spring " << i;
        const float rest = g_springs[i].restLength;
        if (rest == 5.0f) {
            ++edges;
        } else {
            // A face diagonal spans 5 along two axes, hence 25 + 25. A diagonal through a cube's
            // inside would be the root of 75 and fail here.
            EXPECT_EQ(rest, std::sqrt(50.0f)) << "spring " << i;
            ++diagonals;
        }
        EXPECT_EQ(g_springs[i].damping, 0.001f);
        EXPECT_EQ(g_springs[i].stiffness, 0.000005f);
    }
    // Three axes, each with 16 lines of 3 gaps, give 144.
    EXPECT_EQ(edges, 144);
    // Three plane directions, 4 layers each, 9 squares per layer and 2 diagonals per square give
    // 216.
    EXPECT_EQ(diagonals, 216);
}

TEST_F(LatticeTest, SpringsPerParticleDependOnWhereItSits) {
    std::vector<int> count(64, 0);
    for (const Spring& s : g_springs) {
        ++count[indexOf(s.particleA)];
        ++count[indexOf(s.particleB)];
    }
    for (int ix = 0; ix < 4; ++ix) {
        for (int iz = 0; iz < 4; ++iz) {
            for (int iy = 0; iy < 4; ++iy) {
                const int onBoundary =
                    (ix == 0 || ix == 3) + (iy == 0 || iy == 3) + (iz == 0 || iz == 3);
                // Indexed by how many axes are at an end of the grid. An inner particle has 6
                // edges and 12 diagonals; a corner such as particle 0 keeps 3 of each.
                const int expected[] = {18, 13, 9, 6};  // inner, face, edge, corner
                EXPECT_EQ(count[16 * ix + 4 * iz + iy], expected[onBoundary])
                    << ix << "," << iy << "," << iz;
            }
        }
    }
}

}  // namespace
