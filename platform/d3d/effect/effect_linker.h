#pragma once

// Resolves the stages a parsed effect's passes name and checks that every
// parameter a stage reads is declared with the type the stage expects.
// The result says, for each pass, which registers receive which parameter.

#include <string>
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

struct LinkedTechnique {
    std::string name;
    std::vector<LinkedPass> passes;
};

struct LinkedEffect {
    std::vector<ParameterDeclaration> parameters;
    std::vector<LinkedTechnique> techniques;
};

// Registers a parameter of this type fills: four for a matrix, else one.
UINT registerCount(ValueType type);

// Throws EffectError at the stage name for an unknown stage or a binding
// the declarations do not satisfy.
LinkedEffect linkEffect(EffectSource source);

}  // namespace d3d::fx
