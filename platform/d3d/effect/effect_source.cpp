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

const TypeKeyword& entryOf(ParameterType type) {
    for (const TypeKeyword& t : kTypes) {
        if (t.type == type) return t;
    }
    return kTypes[0];  // every enumerator is in the table
}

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
