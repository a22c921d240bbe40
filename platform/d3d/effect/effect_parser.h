// SPDX-License-Identifier: MIT
#pragma once

// Parser of the effect-file subset the renderer understands:
//
//   float4x4 g_mViewProjection;               // bool, float, float2..4, float4x4
//   float    Scale = 0.05;                    // optional ": SEMANTIC" before "="
//   float4   Diffuse = { 1, 1, 1, 1 };
//   technique Name
//   {
//       pass P0                               // the pass name is optional
//       {
//           VertexShader = SpriteBillboard;   // built-in stages, by name
//           PixelShader  = SpriteDisc;
//           AlphaBlendEnable = true;          // render states: named values or numbers
//       }
//   }
//
// Stage names are only recorded here; the linker resolves them.

#include <string_view>

#include "platform/d3d/effect/effect_source.h"

namespace d3d::fx {

// Throws EffectError at the first fault. Stage and pass names in the result
// are views into text.
EffectSource parseEffect(std::string_view text);

}  // namespace d3d::fx
