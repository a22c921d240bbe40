// SPDX-License-Identifier: MIT
#include "gfx/effect_requirements.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/message_line.h"
#include "platform/printable_text.h"

namespace {

// A parameter as the scene sets it: a bool, a float, a float vector
// (rows 1) or a float matrix.
struct Need {
    const char* name;
    D3DXPARAMETER_TYPE type;
    UINT rows;
    UINT columns;
};

// beginFrame sets the camera position on both effects.
constexpr Need kEveryEffect[] = {{"g_CamPos", D3DXPT_FLOAT, 1, 4}};

// drawParticle sets these on the "Sprite" effect as well.
constexpr Need kParticleEffect[] = {
    {"g_mWorld", D3DXPT_FLOAT, 4, 4},
    {"g_mView", D3DXPT_FLOAT, 4, 4},
    {"g_mWorldViewProjection", D3DXPT_FLOAT, 4, 4},
    {"g_mViewProjection", D3DXPT_FLOAT, 4, 4},
    {"Scale", D3DXPT_FLOAT, 1, 1},
    {"hasTexture", D3DXPT_BOOL, 1, 1},
    {"Diffuse", D3DXPT_FLOAT, 1, 4},
    {"particlePos", D3DXPT_FLOAT, 1, 4},
};

// Four bytes a component, bools included: a 4x4 matrix gives 4 * 4 * 4 = 64, a scalar 4.
UINT bytesOf(UINT rows, UINT columns) { return rows * columns * 4; }

// "a float4 of 16 bytes", "a float4x4 of 64 bytes", "a bool of 4 bytes"
std::string describe(D3DXPARAMETER_TYPE type, UINT rows, UINT columns, UINT bytes) {
    // Types other than bool and float share one word, so an int parameter reads "a non-float of 4
    // bytes".
    std::string name = type == D3DXPT_BOOL ? "bool" : type == D3DXPT_FLOAT ? "float" : "non-float";
    // More than one row always shows both numbers; a single row shows just its columns, and a
    // scalar adds nothing.
    if (rows > 1) {
        name += std::to_string(rows) + "x" + std::to_string(columns);
    } else if (columns > 1) {
        name += std::to_string(columns);
    }
    return "a " + name + " of " + std::to_string(bytes) + " bytes";
}

// Either matrix storage order fits. With one row the column count decides: {1, 4} has to be a
// vector, {1, 1} a scalar.
bool classFits(D3DXPARAMETER_CLASS found, const Need& need) {
    if (need.rows > 1) return found == D3DXPC_MATRIX_ROWS || found == D3DXPC_MATRIX_COLUMNS;
    return found == (need.columns > 1 ? D3DXPC_VECTOR : D3DXPC_SCALAR);
}

// Leaves only by the exception, so callers need no return after it.
[[noreturn]] void fail(const char* path, const std::string& what) {
    throw std::runtime_error("effect " + printable(path) + ": " + what);
}

// Compares descriptions only and sets no value on the effect. The wanted shape is spelled out
// first because both messages below quote it.
void requireParameter(ID3DXEffect& effect, const char* path, const Need& need) {
    const std::string wanted =
        describe(need.type, need.rows, need.columns, bytesOf(need.rows, need.columns));
    const D3DXHANDLE handle = effect.GetParameterByName(nullptr, need.name);
    D3DXPARAMETER_DESC desc{};
    // The null test comes first, so a description is asked for only with a handle that was found.
    // A failed description counts as a missing parameter.
    if (handle == nullptr || FAILED(effect.GetParameterDesc(handle, &desc))) {
        fail(path, "no parameter '" + std::string(need.name) + "' (" + wanted + ")");
    }
    // The byte count catches what the shape lets through: an array of two float4 also has 1 row
    // and 4 columns, but 32 bytes instead of 16.
    const bool fits = desc.Type == need.type && classFits(desc.Class, need) &&
                      desc.Rows == need.rows && desc.Columns == need.columns &&
                      desc.Bytes == bytesOf(need.rows, need.columns);
    if (!fits) {
        fail(path, "parameter '" + std::string(need.name) + "' is " +
                       describe(desc.Type, desc.Rows, desc.Columns, desc.Bytes) +
                       ", the scene sets " + wanted);
    }
}

}  // namespace

void requireSceneEffect(ID3DXEffect& effect, const char* path, const char* registeredName) {
    const D3DXHANDLE technique = effect.GetTechniqueByName(kSceneTechnique);
    D3DXTECHNIQUE_DESC desc{};
    if (technique == nullptr || FAILED(effect.GetTechniqueDesc(technique, &desc))) {
        fail(path, "no technique '" + std::string(kSceneTechnique) + "'");
    }
    // A valid effect that draws nothing: the scene still begins and ends it.
    if (desc.Passes == 0) {
        writeLine(stderr, {"effect ", LinePiece::outside(path), ": technique '", kSceneTechnique,
                           "' has no pass; nothing is drawn with it"});
    }
    for (const Need& need : kEveryEffect) requireParameter(effect, path, need);
    if (std::string_view(registeredName) != "Sprite") return;
    for (const Need& need : kParticleEffect) requireParameter(effect, path, need);
}
