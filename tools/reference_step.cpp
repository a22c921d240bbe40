// SPDX-License-Identifier: MIT
#include "tools/reference_step.h"

#include <cmath>

namespace {

// Advances particles joined by springs by one step, in two passes. The first adds spring and
// damping forces to sums held in the particles; the second turns the sums into velocity and
// position, then zeroes them. Whatever the sums hold on entry counts toward the step.
constexpr Vec3 kGravity{0.0f, -0.00001f, 0.0f};

void gatherSpringForces(std::span<const Spring> springs, float scale) {
    for (const Spring& spring : springs) {
        Particle& a = *spring.particleA;
        Particle& b = *spring.particleB;

        const Vec3 dampingA = spring.damping * (b.velocity - a.velocity);
        const Vec3 dampingB = spring.damping * (a.velocity - b.velocity);

        // Both directions are normalize() of the two differences. They share
        // one squared length, so one root and one inverse serve the length
        // and both directions, bit for bit.
        Vec3 towardA = a.position - b.position;
        Vec3 towardB = b.position - a.position;
        const float q = squaredLength(towardA);
        float length = 0.0f;
        // Coincident ends would divide by zero; skipped, both directions stay zero and the spring
        // adds no stretch force, whatever its rest length.
        if (q != 0.0f) {
            length = std::sqrt(q);
            const float inverse = 1.0f / length;
            towardA = towardA * inverse;
            towardB = towardB * inverse;
        }
        const float stretch = length - spring.restLength;

        // With a at x = 3, b at x = 0 and rest length 2, stretch is 1 and towardA is +x, so b is
        // pulled toward a.
        const Vec3 forceB = ((stretch * towardA) * spring.stiffness) * scale;
        const Vec3 forceA = ((stretch * towardB) * spring.stiffness) * scale;

        a.springForce = a.springForce + forceA;
        b.springForce = b.springForce + forceB;
        a.dampingForce = a.dampingForce + dampingA;
        b.dampingForce = b.dampingForce + dampingB;
    }
}

void advanceParticles(std::span<Particle> particles, float factor) {
    for (Particle& p : particles) {
        if (!p.pinned) {
            const Vec3 acceleration = p.dampingForce + (p.springForce + kGravity);
            p.velocity = p.velocity + acceleration * factor;
            // Uses the velocity just updated; swapping these two lines changes the result.
            p.position = p.position + p.velocity * factor;
        } else {
            p.velocity = {};
        }
        // Pinned particles gather forces too, so their sums are also cleared.
        p.dampingForce = {};
        p.springForce = {};
    }
}

}  // namespace

void referenceStep(std::span<Particle> particles, std::span<const Spring> springs,
                   float stiffnessScale, float factor) {
    gatherSpringForces(springs, stiffnessScale);
    advanceParticles(particles, factor);
}
