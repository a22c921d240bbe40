// SPDX-License-Identifier: MIT
#pragma once

// The particle look: a camera-facing round dot of constant size on screen.
//
// SpriteBillboard places the corners of the unit quad (±0.5, ±0.5) around
// "particlePos" projected by "g_mViewProjection", a fixed number of pixels
// away whatever the distance: the quad's side is "Scale" x
// kSpritePixelsPerScale pixels (0.05 gives 14 px), so the dot stays small
// and readable both near the camera and far from it.
//
// SpriteDisc colours it with "Diffuse" saturated to 0..1. The alpha is 1 in
// the inner three quarters of the radius and falls linearly to 0 at the rim,
// so an alpha test at 100 of 255 cuts a clean disc about 0.9 of the quad's
// side across, and the centre shows exactly the saturated colour even under
// source-alpha blending.

#include "platform/d3d/stage.h"

namespace d3d::fx {

inline constexpr float kSpritePixelsPerScale = 280.0f;
inline constexpr float kSpriteOpaqueRadius = 0.75f;  // of the inscribed circle's radius

const VertexStage& spriteBillboardStage();
const PixelStage& spriteDiscStage();

}  // namespace d3d::fx
