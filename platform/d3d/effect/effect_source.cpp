// SPDX-License-Identifier: MIT
#include "platform/d3d/effect/effect_source.h"

namespace d3d::fx {
namespace {

struct TypeKeyword {
    std::string_view keyword;
    ParameterType type;
    int floats;
};

constexpr TypeKeyword kTypes[] = {
    {"bool", ParameterType::Bool, 1},     {"float", ParameterType::Float, 1},
    {"float2", ParameterType::Float2, 2}, {"float3", ParameterType::Float3, 3},
    {"float4", ParameterType::Float4, 4}, {"float4x4", ParameterType::Float4x4, 16},
};

// In the enumeration's order, so that a type finds its entry without a
// search: the size of every parameter set goes through here.
constexpr bool inEnumerationOrder() {
    for (std::size_t i = 0; i < std::size(kTypes); ++i) {
        if (static_cast<std::size_t>(kTypes[i].type) != i) return false;
    }
    return true;
}
static_assert(inEnumerationOrder());

const TypeKeyword& entryOf(ParameterType type) { return kTypes[static_cast<std::size_t>(type)]; }

}  // namespace

int floatCount(ParameterType type) { return entryOf(type).floats; }

UINT registerCount(ParameterType type) { return type == ParameterType::Float4x4 ? 4 : 1; }

const char* typeName(ParameterType type) { return entryOf(type).keyword.data(); }

std::optional<ParameterType> parameterTypeNamed(std::string_view keyword) {
    for (const TypeKeyword& t : kTypes) {
        if (t.keyword == keyword) return t.type;
    }
    return std::nullopt;
}

}  // namespace d3d::fx
