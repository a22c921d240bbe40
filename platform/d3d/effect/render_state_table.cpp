// SPDX-License-Identifier: MIT
#include "platform/d3d/effect/render_state_table.h"

#include <algorithm>
#include <cctype>
#include <span>

namespace d3d::fx {
namespace {

// One spelling an effect file may use for a value, paired with the DWORD the device receives for
// it.
struct NamedValue {
    std::string_view name;
    DWORD value;
};

constexpr NamedValue kBoolValues[] = {{"false", FALSE}, {"true", TRUE}};
// ZEnable has its own list because it accepts a third value, UseW, besides the two switches; the
// plain on/off states share kBoolValues.
constexpr NamedValue kDepthValues[] = {
    {"false", D3DZB_FALSE}, {"true", D3DZB_TRUE}, {"UseW", D3DZB_USEW}};
constexpr NamedValue kCullValues[] = {
    {"None", D3DCULL_NONE}, {"CW", D3DCULL_CW}, {"CCW", D3DCULL_CCW}};
constexpr NamedValue kCompareValues[] = {{"Never", D3DCMP_NEVER},
                                         {"Less", D3DCMP_LESS},
                                         {"Equal", D3DCMP_EQUAL},
                                         {"LessEqual", D3DCMP_LESSEQUAL},
                                         {"Greater", D3DCMP_GREATER},
                                         {"NotEqual", D3DCMP_NOTEQUAL},
                                         {"GreaterEqual", D3DCMP_GREATEREQUAL},
                                         {"Always", D3DCMP_ALWAYS}};
constexpr NamedValue kBlendValues[] = {
    {"Zero", D3DBLEND_ZERO},           {"One", D3DBLEND_ONE},
    {"SrcColor", D3DBLEND_SRCCOLOR},   {"InvSrcColor", D3DBLEND_INVSRCCOLOR},
    {"SrcAlpha", D3DBLEND_SRCALPHA},   {"InvSrcAlpha", D3DBLEND_INVSRCALPHA},
    {"DestAlpha", D3DBLEND_DESTALPHA}, {"InvDestAlpha", D3DBLEND_INVDESTALPHA},
    {"DestColor", D3DBLEND_DESTCOLOR}, {"InvDestColor", D3DBLEND_INVDESTCOLOR}};
constexpr NamedValue kBlendOpValues[] = {{"Add", D3DBLENDOP_ADD},
                                         {"Subtract", D3DBLENDOP_SUBTRACT},
                                         {"RevSubtract", D3DBLENDOP_REVSUBTRACT}};
constexpr NamedValue kFillValues[] = {{"Point", 1}, {"Wireframe", 2}, {"Solid", 3}};
constexpr NamedValue kShadeValues[] = {{"Flat", 1}, {"Gouraud", 2}};
// AlphaRef and ColorWriteEnable take numbers only.
constexpr std::span<const NamedValue> kNumbersOnly;

// The span only views one of the arrays above, so several states can share a list. An empty span
// means that no value name is accepted for the state.
struct StateEntry {
    RenderStateName name;
    std::span<const NamedValue> values;
};

// A state missing from this table is unknown to both lookups below. Each state appears once, which
// findRenderStateValue relies on to give a name a single meaning.
constexpr StateEntry kStates[] = {
    {{"ZEnable", D3DRS_ZENABLE}, kDepthValues},
    {{"FillMode", D3DRS_FILLMODE}, kFillValues},
    {{"ShadeMode", D3DRS_SHADEMODE}, kShadeValues},
    {{"ZWriteEnable", D3DRS_ZWRITEENABLE}, kBoolValues},
    {{"AlphaTestEnable", D3DRS_ALPHATESTENABLE}, kBoolValues},
    {{"SrcBlend", D3DRS_SRCBLEND}, kBlendValues},
    {{"DestBlend", D3DRS_DESTBLEND}, kBlendValues},
    {{"CullMode", D3DRS_CULLMODE}, kCullValues},
    {{"ZFunc", D3DRS_ZFUNC}, kCompareValues},
    {{"AlphaRef", D3DRS_ALPHAREF}, kNumbersOnly},
    {{"AlphaFunc", D3DRS_ALPHAFUNC}, kCompareValues},
    {{"DitherEnable", D3DRS_DITHERENABLE}, kBoolValues},
    {{"AlphaBlendEnable", D3DRS_ALPHABLENDENABLE}, kBoolValues},
    {{"FogEnable", D3DRS_FOGENABLE}, kBoolValues},
    {{"Lighting", D3DRS_LIGHTING}, kBoolValues},
    {{"ColorWriteEnable", D3DRS_COLORWRITEENABLE}, kNumbersOnly},
    {{"BlendOp", D3DRS_BLENDOP}, kBlendOpValues},
};

}  // namespace

// Texts of different lengths compare unequal, so a prefix such as "Src" does not match "SrcAlpha".
bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        // The cast matters because std::tolower is undefined for a negative char other than EOF,
        // and bytes above 127 are negative where char is signed.
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// The result carries the table's spelling, not the caller's: "zenable" comes back as "ZEnable".
// Its view points at a string literal, so it stays valid after the caller's text is gone.
std::optional<RenderStateName> findRenderState(std::string_view name) {
    for (const StateEntry& entry : kStates) {
        if (sameIgnoringCase(entry.name.name, name)) return entry.name;
    }
    return std::nullopt;
}

// The state picks the list before the name is compared: "srcalpha" for D3DRS_SRCBLEND gives
// D3DBLEND_SRCALPHA, while "Add" for the same state gives nullopt, since only BlendOp lists it.
std::optional<DWORD> findRenderStateValue(D3DRENDERSTATETYPE state, std::string_view valueName) {
    for (const StateEntry& entry : kStates) {
        if (entry.name.state != state) continue;
        for (const NamedValue& value : entry.values) {
            if (sameIgnoringCase(value.name, valueName)) return value.value;
        }
    }
    return std::nullopt;
}

}  // namespace d3d::fx
