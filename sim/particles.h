// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

#include "sim/vec3.h"

// A unit point mass: force and acceleration are the same number. One cache
// line each, so that the step's 16-byte reads of a particle, and of the force
// sums it keeps at the same stride, never straddle two lines: with the 52-byte
// stride, about one in five did, and the step took 5% longer.
struct alignas(64) Particle {
    Vec3 position;
    Vec3 velocity;
    Vec3 dampingForce;  // gathered during a step, zero between steps
    Vec3 springForce;   // gathered during a step, zero between steps
    bool pinned = false;
};

// A damped spring; never changes once made.
struct Spring {
    Particle* particleA = nullptr;  // not owning: points into g_particles
    Particle* particleB = nullptr;
    float damping = 0.0f;
    float restLength = 0.0f;
    float stiffness = 0.0f;
};

// Springs point into this store, so it is reserved once for its full size
// (kParticleCapacity) and never grows past it.
inline constexpr int kParticleCapacity = 64;

extern std::vector<Particle> g_particles;
extern std::vector<Spring> g_springs;
extern float g_stiffnessScale;  // multiplies every spring force; 1 at start
extern int g_cornerParticle;    // index of the second pinned top corner

// A spring between the two particles, at rest at their current distance.
Spring makeSpring(Particle* particleA, Particle* particleB, float damping, float stiffness);

// Gives the particle store room for exactly kParticleCapacity particles,
// unless it already has at least that much.
void reserveParticles();

// The particle at index; throws std::invalid_argument outside 0..count-1.
Particle& particleAt(int index);

int springCount();
void addSpring(const Spring& spring);

// Moves the particle by offset, pinned or not; velocity and forces stay.
Vec3 displaceParticle(Particle& particle, Vec3 offset);
