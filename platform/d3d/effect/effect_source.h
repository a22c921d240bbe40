#pragma once

// What an effect file declares, as the parser reads it: parameters with
// their types and initial values, and techniques whose passes name the
// built-in stages and the render states they set.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/d3d/d3d9.h"
#include "platform/d3d/effect/effect_error.h"

namespace d3d::fx {

enum class ValueType { Bool, Float, Float2, Float3, Float4, Float4x4 };

int floatCount(ValueType type);
const char* typeName(ValueType type);               // the keyword: "float4x4"
std::optional<ValueType> valueTypeNamed(std::string_view keyword);

// Values are kept as floats, a bool as 0 or 1; a matrix row-major.
using ParameterValue = std::array<float, 16>;

struct ParameterDeclaration {
    std::string name;
    ValueType type;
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

struct TechniqueSource {
    std::string name;
    std::vector<PassSource> passes;
};

struct EffectSource {
    std::vector<ParameterDeclaration> parameters;
    std::vector<TechniqueSource> techniques;
};

}  // namespace d3d::fx
