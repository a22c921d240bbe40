#include "platform/d3d/effect/effect_linker.h"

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

const char* kindName(StageKind kind) { return kind == StageKind::Vertex ? "vertex" : "pixel"; }

void bindParameters(const std::vector<ParameterDeclaration>& declared, const StageReference& reference,
                    StageKind kind, std::span<const ParameterBinding> bindings,
                    std::vector<RegisterUpload>& uploads) {
    for (const ParameterBinding& binding : bindings) {
        const std::string prefix =
            std::string(kindName(kind)) + " stage '" + reference.name + "' reads '" + binding.name + "'";
        std::size_t index = 0;
        while (index < declared.size() && declared[index].name != binding.name) ++index;
        if (index == declared.size()) {
            throw EffectError(reference.where, prefix + ", which the file does not declare");
        }
        const ValueType wanted = valueTypeOf(binding.type);
        if (declared[index].type != wanted) {
            throw EffectError(reference.where, prefix + " as " + typeName(wanted) + ", but the file declares it as " +
                                                   typeName(declared[index].type));
        }
        uploads.push_back({kind, binding.firstRegister, index});
    }
}

LinkedPass linkPass(const std::vector<ParameterDeclaration>& declared, PassSource& pass) {
    LinkedPass linked{nullptr, nullptr, std::move(pass.states), {}};
    if (pass.vertexStage) {
        linked.vertexStage = findVertexStage(pass.vertexStage->name);
        if (linked.vertexStage == nullptr) {
            throw EffectError(pass.vertexStage->where, "unknown vertex stage '" + pass.vertexStage->name + "'");
        }
        bindParameters(declared, *pass.vertexStage, StageKind::Vertex, linked.vertexStage->parameters(),
                       linked.uploads);
    }
    if (pass.pixelStage) {
        linked.pixelStage = findPixelStage(pass.pixelStage->name);
        if (linked.pixelStage == nullptr) {
            throw EffectError(pass.pixelStage->where, "unknown pixel stage '" + pass.pixelStage->name + "'");
        }
        bindParameters(declared, *pass.pixelStage, StageKind::Pixel, linked.pixelStage->parameters(),
                       linked.uploads);
    }
    return linked;
}

}  // namespace

UINT registerCount(ValueType type) { return type == ValueType::Float4x4 ? 4 : 1; }

LinkedEffect linkEffect(EffectSource source) {
    LinkedEffect linked{std::move(source.parameters), {}};
    for (TechniqueSource& technique : source.techniques) {
        LinkedTechnique out{std::move(technique.name), {}};
        for (PassSource& pass : technique.passes) out.passes.push_back(linkPass(linked.parameters, pass));
        linked.techniques.push_back(std::move(out));
    }
    return linked;
}

}  // namespace d3d::fx
