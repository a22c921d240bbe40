// SPDX-License-Identifier: MIT
#pragma once

#include <span>

#include "sim/particles.h"

// The plain scalar step: the step's formulas one float operation at a time,
// in the written order, spring by spring and particle by particle. The
// program's step is compared with it, for its results and for its speed.
void referenceStep(std::span<Particle> particles, std::span<const Spring> springs,
                   float stiffnessScale, float factor);
