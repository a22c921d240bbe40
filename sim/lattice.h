// SPDX-License-Identifier: MIT
#pragma once

// Fills the empty stores with the 4 x 4 x 4 hanging body: 64 particles, 360
// springs, particles 0 and 60 pinned, g_cornerParticle = 60.
void buildLattice();

// The body as start-up leaves it: the stores emptied and built again in the
// same order, into the same memory, and the stiffness scale back at 1, so the
// next step is the first step's, bit for bit.
void resetLattice();
