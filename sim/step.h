#pragma once

#include <span>

#include "sim/particles.h"

// One semi-implicit Euler step of every particle. The factor multiplies both
// the velocity and the position change: it is the frame rate, not a duration.
void stepSimulation(float frameRate);

// The same step over given stores, with the given stiffness scale; every
// spring's ends must be particles of `particles` (the step finds their force
// sums by their place in it). stepSimulation is this over the global stores.
void stepParticles(std::span<Particle> particles, std::span<const Spring> springs,
                   float stiffnessScale, float factor);

// The instruction sets the step is built for. Both give the same bits;
// stepParticles without a choice uses the best one the processor has.
enum class StepInstructions { Sse2, Avx };
bool stepInstructionsAvailable(StepInstructions instructions);

// stepParticles with an available instruction set of the caller's choice.
void stepParticles(std::span<Particle> particles, std::span<const Spring> springs,
                   float stiffnessScale, float factor, StepInstructions instructions);
