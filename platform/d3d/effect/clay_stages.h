// SPDX-License-Identifier: MIT
#pragma once

// A plain pair of stages for a general model effect: ClayTransform takes
// the vertex position by "g_mWorldViewProjection", ClayFlat fills with
// "Diffuse" saturated to 0..1.

#include "platform/d3d/stage.h"

namespace d3d::fx {

const VertexStage& clayTransformStage();
const PixelStage& clayFlatStage();

}  // namespace d3d::fx
