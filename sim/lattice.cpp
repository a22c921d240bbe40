// SPDX-License-Identifier: MIT
#include "sim/lattice.h"

#include "sim/particles.h"

namespace {

constexpr int kSide = 4;
// The body fills the particle store to its capacity and no further: springs
// point into the store, which must never reallocate.
static_assert(kSide * kSide * kSide == kParticleCapacity);
constexpr float kSpacing = 5.0f;
constexpr float kTopHeight = 30.0f;
constexpr float kDamping = 0.001f;
constexpr float kStiffness = 0.000005f;

// Grid offsets of the spring rows; the new particle is the first end where
// newIsFirst is set, the second end otherwise.
struct SpringRow {
    int dx, dy, dz;
    bool newIsFirst;
};

constexpr SpringRow kRows[] = {
    {-1, 0, 0, false},   // edge along x
    {0, -1, 0, false},   // edge along y
    {0, 0, -1, false},   // edge along z
    {0, -1, -1, false},  // y-z diagonal
    {0, +1, -1, true},   // y-z crossing diagonal
    {-1, -1, 0, false},  // x-y diagonal
    {-1, 0, -1, false},  // x-z diagonal
    {-1, 0, +1, true},   // x-z crossing diagonal
    {-1, +1, 0, true},   // x-y crossing diagonal
};

bool inGrid(int i) { return i >= 0 && i < kSide; }

}  // namespace

void buildLattice() {
    reserveParticles();
    Particle* table[kSide][kSide][kSide] = {};  // [ix][iy][iz], only during the build

    // x outermost, then z, then y innermost: this order numbers the particles
    // (the far top corner is 60, the frame loop's corner jump) and the
    // springs, which the selection keys step through.
    for (int ix = 0; ix < kSide; ++ix) {
        for (int iz = 0; iz < kSide; ++iz) {
            for (int iy = 0; iy < kSide; ++iy) {
                Particle particle;
                particle.position = {kSpacing * static_cast<float>(ix),
                                     kTopHeight - kSpacing * static_cast<float>(iy),
                                     kSpacing * static_cast<float>(iz)};
                g_particles.push_back(particle);
                Particle* p = &g_particles.back();
                table[ix][iy][iz] = p;

                if (ix == 0 && iy == 0 && iz == 0) p->pinned = true;
                if (ix == kSide - 1 && iy == 0 && iz == kSide - 1) {
                    p->pinned = true;
                    g_cornerParticle = static_cast<int>(g_particles.size()) - 1;
                }

                for (const SpringRow& row : kRows) {
                    const int nx = ix + row.dx, ny = iy + row.dy, nz = iz + row.dz;
                    if (!inGrid(nx) || !inGrid(ny) || !inGrid(nz)) continue;
                    Particle* other = table[nx][ny][nz];
                    addSpring(row.newIsFirst ? makeSpring(p, other, kDamping, kStiffness)
                                             : makeSpring(other, p, kDamping, kStiffness));
                }
            }
        }
    }
}

void resetLattice() {
    g_springs.clear();
    g_particles.clear();
    g_stiffnessScale = 1.0f;
    buildLattice();
}
