// SPDX-License-Identifier: MIT
#pragma once

#include <span>

#include "sim/particles.h"

// One semi-implicit Euler step of every particle. The factor multiplies both
// the velocity and the position change: it is the frame rate, not a duration.
void stepSimulation(float frameRate);

// The same step over given stores, with the given stiffness scale; every
// spring's ends must be particles of `particles` (the step finds their force
// sums by their place in it). stepSimulation is this over the global stores.
// It runs on the selected lane type (platform/simd/cpu_features.h); every
// lane type gives the same bits.
void stepParticles(std::span<Particle> particles, std::span<const Spring> springs,
                   float stiffnessScale, float factor);
