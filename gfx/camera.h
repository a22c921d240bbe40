// SPDX-License-Identifier: MIT
#pragma once

#include "platform/d3d/d3dx9.h"
#include "sim/vec3.h"

// Orbit camera: the eye circles the target at a distance, a horizontal angle
// (azimuth, 0 on the +x side, growing toward +z) and a vertical angle.
struct Camera {
    float azimuth = 0.0f;
    float elevation = 0.5f;
    float distance = 100.0f;
    D3DXMATRIX projection{};
    D3DXMATRIX view{};  // written each frame by the grid drawing
    Vec3 eye;
    Vec3 target;
    Vec3 up;
    IDirect3DDevice9* device = nullptr;  // not owning: a copy of the Graphics device

    // Builds the projection for the window size and sets the start-of-run
    // render states; places the target and the up vector.
    void setUp(IDirect3DDevice9* device, int width, int height);
    // Recomputes the eye from target, distance and the two angles.
    void updateEye();
};
