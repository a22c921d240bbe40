// SPDX-License-Identifier: MIT
#pragma once

// What an effect file declares, as the parser reads it: parameters with
// their types and initial values, and techniques whose passes name the
// built-in stages and the render states they set. The linker turns each
// pass into a LinkedPass and keeps the rest as it is.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/d3d/d3d9.h"
#include "platform/d3d/effect/effect_error.h"
#include "platform/d3d/stage.h"

namespace d3d::fx {

int floatCount(ParameterType type);
// Registers a parameter of this type fills: four for a matrix, else one.
UINT registerCount(ParameterType type);
const char* typeName(ParameterType type);  // the keyword: "float4x4"
std::optional<ParameterType> parameterTypeNamed(std::string_view keyword);

// Values are kept as floats, a bool as 0 or 1; a matrix row-major.
using ParameterValue = std::array<float, 16>;

struct ParameterDeclaration {
    std::string name;
    ParameterType type;
    ParameterValue initial{};
    SourceLocation where;
};

// Names that only the linker reads are views into the file's text, which
// outlives both parsing and linking; what the effect keeps is copied.
struct StageReference {
    std::string_view name;
    SourceLocation where;
};

struct StateAssignment {
    D3DRENDERSTATETYPE state;
    DWORD value;
};

struct PassSource {
    std::string_view name;  // may be empty
    std::optional<StageReference> vertexStage;
    std::optional<StageReference> pixelStage;
    std::vector<StateAssignment> states;  // in file order
};

template <class Pass>
struct Technique {
    std::string name;
    std::vector<Pass> passes;
};

template <class Pass>
struct Effect {
    std::vector<ParameterDeclaration> parameters;
    std::vector<Technique<Pass>> techniques;
};

using TechniqueSource = Technique<PassSource>;
using EffectSource = Effect<PassSource>;

}  // namespace d3d::fx
