// SPDX-License-Identifier: MIT
#pragma once

// Resolves the stages a parsed effect's passes name among the built-in ones
// and checks that every parameter a stage reads is declared with the type
// the stage expects. The result says, for each pass, which registers
// receive which parameter.

#include <string_view>
#include <vector>

#include "platform/d3d/effect/effect_source.h"
#include "platform/d3d/stage.h"

namespace d3d::fx {

enum class StageKind { Vertex, Pixel };

struct RegisterUpload {
    StageKind stage;
    UINT firstRegister;
    std::size_t parameter;  // index into LinkedEffect::parameters
};

struct LinkedPass {
    const VertexStage* vertexStage;  // null when the pass sets none
    const PixelStage* pixelStage;
    std::vector<StateAssignment> states;
    std::vector<RegisterUpload> uploads;
};

using LinkedTechnique = Technique<LinkedPass>;
using LinkedEffect = Effect<LinkedPass>;

// The built-in stage of that name; null when there is none.
const VertexStage* findVertexStage(std::string_view name);
const PixelStage* findPixelStage(std::string_view name);

// Throws EffectError at the stage name for an unknown stage or a binding
// the declarations do not satisfy.
LinkedEffect linkEffect(EffectSource source);

}  // namespace d3d::fx
