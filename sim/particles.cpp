// SPDX-License-Identifier: MIT
#include "sim/particles.h"

#include <cmath>
#include <stdexcept>
#include <string>

// Holds the simulation's global stores and the helpers that fill them. Springs keep raw pointers
// into the particle store, so reserveParticles must run before particles are added and springs
// made.
std::vector<Particle> g_particles;
std::vector<Spring> g_springs;
float g_stiffnessScale = 1.0f;
int g_cornerParticle = 0;

Spring makeSpring(Particle* particleA, Particle* particleB, float damping, float stiffness) {
    const float s = squaredLength(particleA->position - particleB->position);
    // Particles 3 and 4 apart along two axes give s = 25 and a rest length of 5; coinciding ones
    // give 0.
    const float restLength = s == 0.0f ? 0.0f : std::sqrt(s);
    return Spring{particleA, particleB, damping, restLength, stiffness};
}

void reserveParticles() {
    // Clearing a vector keeps its capacity, so a rebuild skips this and reuses the same memory.
    if (g_particles.capacity() < kParticleCapacity) g_particles.reserve(kParticleCapacity);
}

Particle& particleAt(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= g_particles.size()) {
        throw std::invalid_argument("particleAt: index " + std::to_string(index) +
                                    " is outside the " + std::to_string(g_particles.size()) +
                                    " particles");
    }
    return g_particles[static_cast<std::size_t>(index)];
}

int springCount() { return static_cast<int>(g_springs.size()); }

void addSpring(const Spring& spring) { g_springs.push_back(spring); }

Vec3 displaceParticle(Particle& particle, Vec3 offset) {
    // Existing springs keep their stored rest lengths, whatever the new distance.
    particle.position = particle.position + offset;
    return particle.position;
}
