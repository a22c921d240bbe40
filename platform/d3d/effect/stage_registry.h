#pragma once

// The built-in stages that effect passes name, looked up by their names.

#include <string_view>

#include "platform/d3d/stage.h"

namespace d3d::fx {

// Null when no stage has the name.
const VertexStage* findVertexStage(std::string_view name);
const PixelStage* findPixelStage(std::string_view name);

}  // namespace d3d::fx
