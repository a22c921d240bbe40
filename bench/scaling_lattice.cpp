// SPDX-License-Identifier: MIT
#include "bench/scaling_lattice.h"

namespace {

// Grid offsets (x, y counted from the top, z) of the other end of each row's
// spring, in the order the program makes them; the new particle is the first
// end where newIsFirst is set.
struct Row {
    int dx, dy, dz;
    bool newIsFirst;
};

constexpr Row kRows[] = {
    {-1, 0, 0, false},  {0, -1, 0, false}, {0, 0, -1, false},
    {0, -1, -1, false}, {0, +1, -1, true}, {-1, -1, 0, false},
    {-1, 0, -1, false}, {-1, 0, +1, true}, {-1, +1, 0, true},
};

}  // namespace

ScalingLattice buildScalingLattice(int n) {
    ScalingLattice lattice;
    lattice.particles.reserve(static_cast<std::size_t>(n) * n * n);  // springs point into it
    lattice.springs.reserve(static_cast<std::size_t>(scalingLatticeSpringCount(n)));
    auto index = [n](int ix, int iy, int iz) { return (ix * n + iz) * n + iy; };
    auto inGrid = [n](int i) { return i >= 0 && i < n; };
    const float top = 5.0f * static_cast<float>(n + 2);
    for (int ix = 0; ix < n; ++ix) {
        for (int iz = 0; iz < n; ++iz) {
            for (int iy = 0; iy < n; ++iy) {
                Particle p;
                p.position = {5.0f * static_cast<float>(ix), top - 5.0f * static_cast<float>(iy),
                              5.0f * static_cast<float>(iz)};
                p.pinned = iy == 0 && ((ix == 0 && iz == 0) || (ix == n - 1 && iz == n - 1));
                lattice.particles.push_back(p);
                Particle* self = &lattice.particles.back();
                for (const Row& row : kRows) {
                    const int ox = ix + row.dx, oy = iy + row.dy, oz = iz + row.dz;
                    if (!inGrid(ox) || !inGrid(oy) || !inGrid(oz)) continue;
                    Particle* other = &lattice.particles[index(ox, oy, oz)];
                    lattice.springs.push_back(row.newIsFirst
                                                  ? makeSpring(self, other, 0.001f, 0.000005f)
                                                  : makeSpring(other, self, 0.001f, 0.000005f));
                }
            }
        }
    }
    return lattice;
}

long long scalingLatticeSpringCount(int n) {
    const long long m = n - 1;
    return 3LL * n * n * m + 6LL * n * m * m;
}
