// SPDX-License-Identifier: MIT
// Springs whose ends are so close that the squared length rounds to zero
// (or to a subnormal) while the difference of the ends does not. The plain
// step then keeps that difference as the direction, unnormalised, and the
// stretch (0 - rest length) still pushes: the program's step must give the
// same bits, not a zero force and not an infinite one.

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "sim/particles.h"
#include "sim/step.h"
#include "tests/sim/sim_fixture.h"
#include "tools/reference_step.h"

namespace {

using TinySpring = SimTest;

bool sameBits(const Vec3& a, const Vec3& b) {
    return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
           std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y) &&
           std::bit_cast<std::uint32_t>(a.z) == std::bit_cast<std::uint32_t>(b.z);
}

TEST_F(TinySpring, EndsAHairApartMatchThePlainStepBitForBit) {
    struct Case {
        const char* what;
        Vec3 apart;
        float Vec3::*axis;  // along which the spring must have pushed the ends apart
    } const cases[] = {
        {"1e-30 along x (squared length 0)", {1e-30f, 0, 0}, &Vec3::x},
        {"-1e-30 on every axis (squared length 0)", {-1e-30f, -1e-30f, -1e-30f}, &Vec3::z},
        {"smallest subnormal along z", {0, 0, 1.4e-45f}, &Vec3::z},
        {"1e-20 along y (squared length subnormal)", {0, 1e-20f, 0}, &Vec3::y},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        Particle& a = addParticle({0, 0, 0});
        Particle& b = addParticle(c.apart);
        Spring s = makeSpring(&a, &b, 0.001f, 0.5f);
        s.restLength = 5.0f;
        addSpring(s);

        std::vector<Particle> plain = g_particles;
        s.particleA = &plain[0];
        s.particleB = &plain[1];
        const std::vector<Spring> plainSprings = {s};
        for (int n = 0; n < 3; ++n) {
            stepSimulation(60.0f);
            referenceStep(plain, plainSprings, g_stiffnessScale, 60.0f);
            for (int i = 0; i < 2; ++i) {
                EXPECT_TRUE(sameBits(g_particles[i].position, plain[i].position) &&
                            sameBits(g_particles[i].velocity, plain[i].velocity))
                    << "particle " << i << " after step " << n << ": x "
                    << g_particles[i].position.x << " against " << plain[i].position.x;
            }
        }
        // The plain step pushed the ends apart: a force lost or gone infinite shows.
        const float pushed = plain[1].velocity.*c.axis;
        EXPECT_TRUE(pushed != 0 && std::signbit(pushed) == std::signbit(c.apart.*c.axis)) << pushed;
    }
}

}  // namespace
