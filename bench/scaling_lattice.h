// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

#include "sim/particles.h"

// An n x n x n body built by the program's rule of springs (edges along the
// three axes and both diagonals of every unit square), hanging from the two
// top corners, in stores of its own so that its size is not bound by the
// program's particle capacity.
struct ScalingLattice {
    std::vector<Particle> particles;
    std::vector<Spring> springs;
};

ScalingLattice buildScalingLattice(int n);

// 3 n^2 (n - 1) edges and 6 n (n - 1)^2 diagonals.
long long scalingLatticeSpringCount(int n);
