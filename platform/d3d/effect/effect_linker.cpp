// SPDX-License-Identifier: MIT
#include "platform/d3d/effect/effect_linker.h"

#include <array>
#include <string>
#include <unordered_map>

#include "platform/d3d/effect/clay_stages.h"
#include "platform/d3d/effect/sprite_stages.h"

namespace d3d::fx {
namespace {

// Turns the stage names of a parsed effect into stage pointers and lists of register uploads.
// linkEffect moves the parameters into the result, indexes them by name, then links the passes in
// file order. For either kind of stage, linkStage looks up the name and bindParameters matches the
// stage's bindings against the index. The first mismatch throws, so a caller gets a fully linked
// effect or none.
template <class Stage, std::size_t N>
const Stage* findByName(const std::array<const Stage*, N>& stages, std::string_view name) {
    for (const Stage* stage : stages) {
        if (name == stage->name()) return stage;
    }
    return nullptr;
}

// Chosen by the stage pointer's type, so that one linkStage serves both kinds.
const VertexStage* findStage(const VertexStage*, std::string_view name) {
    return findVertexStage(name);
}
const PixelStage* findStage(const PixelStage*, std::string_view name) {
    return findPixelStage(name);
}

// The pointer is read for its type alone and may be null, which lets linkStage name the kind of a
// stage it could not find.
StageKind kindOf(const VertexStage*) { return StageKind::Vertex; }
StageKind kindOf(const PixelStage*) { return StageKind::Pixel; }

const char* kindName(StageKind kind) { return kind == StageKind::Vertex ? "vertex" : "pixel"; }

// Parameter indices by name; the names live in LinkedEffect::parameters.
using ParameterIndex = std::unordered_map<std::string_view, std::size_t>;

// The index holds views of the names inside parameters, so that vector must not grow, shrink or be
// reordered while this is in use.
struct Declarations {
    const std::vector<ParameterDeclaration>& parameters;
    ParameterIndex byName;
};

void bindParameters(const Declarations& declared, const StageReference& reference, StageKind kind,
                    std::span<const ParameterBinding> bindings,
                    std::vector<RegisterUpload>& uploads) {
    for (const ParameterBinding& binding : bindings) {
        const std::string prefix = std::string(kindName(kind)) + " stage " + quote(reference.name) +
                                   " reads '" + binding.name + "'";
        const auto found = declared.byName.find(binding.name);
        if (found == declared.byName.end()) {
            throw EffectError(reference.where, prefix + ", which the file does not declare");
        }
        const std::size_t index = found->second;
        const ParameterType type = declared.parameters[index].type;
        if (type != binding.type) {
            throw EffectError(reference.where, prefix + " as " + typeName(binding.type) +
                                                   ", but the file declares it as " +
                                                   typeName(type));
        }
        // A parameter read by both stages gets two uploads, one for each kind. A declared
        // parameter that no stage reads gets none and is no error.
        uploads.push_back({kind, binding.firstRegister, index});
    }
}

// Sets stage to the one the pass names, with its parameters bound; leaves it
// null when the pass names none.
template <class Stage>
void linkStage(const Declarations& declared, const std::optional<StageReference>& reference,
               const Stage*& stage, std::vector<RegisterUpload>& uploads) {
    if (!reference) return;
    stage = findStage(stage, reference->name);
    const StageKind kind = kindOf(stage);
    if (stage == nullptr) {
        throw EffectError(reference->where, "unknown " + std::string(kindName(kind)) + " stage " +
                                                quote(reference->name));
    }
    bindParameters(declared, *reference, kind, stage->parameters(), uploads);
}

LinkedPass linkPass(const Declarations& declared, PassSource& pass) {
    // Just the states are moved out of the pass; its stage references are still needed by the two
    // calls below. Vertex uploads come before pixel uploads in the shared list.
    LinkedPass linked{nullptr, nullptr, std::move(pass.states), {}};
    linkStage(declared, pass.vertexStage, linked.vertexStage, linked.uploads);
    linkStage(declared, pass.pixelStage, linked.pixelStage, linked.uploads);
    return linked;
}

}  // namespace

const VertexStage* findVertexStage(std::string_view name) {
    static const std::array<const VertexStage*, 2> stages{&spriteBillboardStage(),
                                                          &clayTransformStage()};
    return findByName(stages, name);
}

const PixelStage* findPixelStage(std::string_view name) {
    static const std::array<const PixelStage*, 2> stages{&spriteDiscStage(), &clayFlatStage()};
    return findByName(stages, name);
}

LinkedEffect linkEffect(EffectSource source) {
    LinkedEffect linked{std::move(source.parameters), {}};
    // Built from linked.parameters, after the move, because the views must point at the names in
    // their final place.
    Declarations declared{linked.parameters, {}};
    declared.byName.reserve(linked.parameters.size());
    for (std::size_t i = 0; i < linked.parameters.size(); ++i) {
        // The position stored here becomes RegisterUpload::parameter, so the order of the
        // declarations has to stay as it is from here on. On a repeated name emplace would keep
        // the first, but the parser has already refused duplicates.
        declared.byName.emplace(linked.parameters[i].name, i);
    }
    for (TechniqueSource& technique : source.techniques) {
        LinkedTechnique out{std::move(technique.name), {}};
        for (PassSource& pass : technique.passes) out.passes.push_back(linkPass(declared, pass));
        linked.techniques.push_back(std::move(out));
    }
    return linked;
}

}  // namespace d3d::fx
