// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include "sim/particles.h"

// Every test starts from the globals' start-of-run values.
class SimTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    static void reset() {
        // Springs go first because they point into the particles.
        g_springs.clear();
        g_particles.clear();
        // clear() keeps the old capacity, which would hide whether reserveParticles asks for
        // exactly 64.
        g_particles.shrink_to_fit();
        g_stiffnessScale = 1.0f;
        g_cornerParticle = 0;
    }

    static Particle& addParticle(Vec3 position, bool pinned = false) {
        // Reserving before the push keeps earlier references and spring pointers valid up to 64
        // particles; a push beyond the capacity moves the store and invalidates them.
        reserveParticles();
        Particle p;
        p.position = position;
        p.pinned = pinned;
        g_particles.push_back(p);
        return g_particles.back();
    }
};

// Exact equality of every component, with a readable failure.
#define EXPECT_VEC3_EQ(actual, expected)           \
    do {                                           \
        const Vec3 a_ = (actual), e_ = (expected); \
        EXPECT_EQ(a_.x, e_.x) << "x of " #actual;  \
        EXPECT_EQ(a_.y, e_.y) << "y of " #actual;  \
        EXPECT_EQ(a_.z, e_.z) << "z of " #actual;  \
    } while (0)
