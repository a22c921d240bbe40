#include "platform/d3d/effect/effect_linker.h"

#include <string_view>
#include <unordered_map>

#include "platform/d3d/effect/stage_registry.h"

namespace d3d::fx {
namespace {

ValueType valueTypeOf(ParameterType type) {
    switch (type) {
        case ParameterType::Bool: return ValueType::Bool;
        case ParameterType::Float: return ValueType::Float;
        case ParameterType::Float4: return ValueType::Float4;
        case ParameterType::Float4x4: return ValueType::Float4x4;
    }
    return ValueType::Float;
}

// Parameter indices by name; the names live in LinkedEffect::parameters.
using ParameterIndex = std::unordered_map<std::string_view, std::size_t>;

const char* kindName(StageKind kind) { return kind == StageKind::Vertex ? "vertex" : "pixel"; }

void bindParameters(const std::vector<ParameterDeclaration>& declared, const ParameterIndex& byName,
                    const StageReference& reference,
                    StageKind kind, std::span<const ParameterBinding> bindings,
                    std::vector<RegisterUpload>& uploads) {
    for (const ParameterBinding& binding : bindings) {
        const std::string prefix =
            std::string(kindName(kind)) + " stage " + quote(reference.name) + " reads '" + binding.name + "'";
        const auto found = byName.find(binding.name);
        if (found == byName.end()) throw EffectError(reference.where, prefix + ", which the file does not declare");
        const std::size_t index = found->second;
        const ValueType wanted = valueTypeOf(binding.type);
        if (declared[index].type != wanted) {
            throw EffectError(reference.where, prefix + " as " + typeName(wanted) + ", but the file declares it as " +
                                                   typeName(declared[index].type));
        }
        uploads.push_back({kind, binding.firstRegister, index});
    }
}

LinkedPass linkPass(const std::vector<ParameterDeclaration>& declared, const ParameterIndex& byName,
                    PassSource& pass) {
    LinkedPass linked{nullptr, nullptr, std::move(pass.states), {}};
    if (pass.vertexStage) {
        linked.vertexStage = findVertexStage(pass.vertexStage->name);
        if (linked.vertexStage == nullptr) {
            throw EffectError(pass.vertexStage->where, "unknown vertex stage " + quote(pass.vertexStage->name));
        }
        bindParameters(declared, byName, *pass.vertexStage, StageKind::Vertex, linked.vertexStage->parameters(),
                       linked.uploads);
    }
    if (pass.pixelStage) {
        linked.pixelStage = findPixelStage(pass.pixelStage->name);
        if (linked.pixelStage == nullptr) {
            throw EffectError(pass.pixelStage->where, "unknown pixel stage " + quote(pass.pixelStage->name));
        }
        bindParameters(declared, byName, *pass.pixelStage, StageKind::Pixel, linked.pixelStage->parameters(),
                       linked.uploads);
    }
    return linked;
}

}  // namespace

UINT registerCount(ValueType type) { return type == ValueType::Float4x4 ? 4 : 1; }

LinkedEffect linkEffect(EffectSource source) {
    LinkedEffect linked{std::move(source.parameters), {}};
    ParameterIndex byName;
    byName.reserve(linked.parameters.size());
    for (std::size_t i = 0; i < linked.parameters.size(); ++i) byName.emplace(linked.parameters[i].name, i);
    for (TechniqueSource& technique : source.techniques) {
        LinkedTechnique out{std::move(technique.name), {}};
        for (PassSource& pass : technique.passes) out.passes.push_back(linkPass(linked.parameters, byName, pass));
        linked.techniques.push_back(std::move(out));
    }
    return linked;
}

}  // namespace d3d::fx
