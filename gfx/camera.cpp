// SPDX-License-Identifier: MIT
#include "gfx/camera.h"

#include <cmath>

void Camera::setUp(IDirect3DDevice9* newDevice, int width, int height) {
    device = newDevice;
    D3DXMatrixPerspectiveFovLH(
        &projection, 0.75f, static_cast<float>(width) / static_cast<float>(height), 1.0f, 1000.0f);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    up = {0.0f, 1.0f, 0.0f};
    target = {0.0f, 25.0f, 0.0f};
}

namespace {

// The float nearest to the exact sine and cosine, independent of the C
// library's single-precision routines.
float cosine(float angle) { return static_cast<float>(std::cos(static_cast<double>(angle))); }
float sine(float angle) { return static_cast<float>(std::sin(static_cast<double>(angle))); }

}  // namespace

void Camera::updateEye() {
    // Each sine, cosine and product is rounded to a float before the next.
    const float cosA = cosine(azimuth);
    const float sinA = sine(azimuth);
    const float cosE = cosine(elevation);
    const float sinE = sine(elevation);
    const float horizontalX = cosA * cosE;
    const float horizontalZ = sinA * cosE;
    eye.x = target.x + distance * horizontalX;
    eye.y = target.y + distance * sinE;
    eye.z = target.z + distance * horizontalZ;
}
