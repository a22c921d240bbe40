// SPDX-License-Identifier: MIT
#pragma once

// The frame loop's selection: one particle and one spring, by index. The
// commands move it; the scene draws the selected two in colours of their own.
struct Selection {
    int selectedParticle = 0;  // stays in 0..kParticleCapacity - 1
    int selectedSpring = 0;    // stays in 0..springCount() - 1
};
