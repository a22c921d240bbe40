#pragma once

// Fills the empty stores with the 4 x 4 x 4 hanging body: 64 particles, 360
// springs, particles 0 and 60 pinned, g_cornerParticle = 60.
void buildLattice();
