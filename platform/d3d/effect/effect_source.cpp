#include "platform/d3d/effect/effect_source.h"

namespace d3d::fx {
namespace {

struct TypeKeyword {
    std::string_view keyword;
    ValueType type;
    int floats;
};

constexpr TypeKeyword kTypes[] = {
    {"bool", ValueType::Bool, 1},     {"float", ValueType::Float, 1},   {"float2", ValueType::Float2, 2},
    {"float3", ValueType::Float3, 3}, {"float4", ValueType::Float4, 4}, {"float4x4", ValueType::Float4x4, 16},
};

const TypeKeyword& entryOf(ValueType type) {
    for (const TypeKeyword& t : kTypes) {
        if (t.type == type) return t;
    }
    return kTypes[0];  // every enumerator is in the table
}

}  // namespace

int floatCount(ValueType type) { return entryOf(type).floats; }

const char* typeName(ValueType type) { return entryOf(type).keyword.data(); }

std::optional<ValueType> valueTypeNamed(std::string_view keyword) {
    for (const TypeKeyword& t : kTypes) {
        if (t.keyword == keyword) return t.type;
    }
    return std::nullopt;
}

}  // namespace d3d::fx
