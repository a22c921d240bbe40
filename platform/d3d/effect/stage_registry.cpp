/*
 * Resolves a stage name to a shared stage object by comparing it, case included, with what each
 * candidate's own name() returns.
 */
#include "platform/d3d/effect/stage_registry.h"

#include <array>

#include "platform/d3d/effect/clay_stages.h"
#include "platform/d3d/effect/sprite_stages.h"

namespace d3d::fx {
namespace {

template <typename Stage, std::size_t N>
const Stage* findByName(const std::array<const Stage*, N>& stages, std::string_view name) {
    for (const Stage* stage : stages) {
        if (name == stage->name()) return stage;
    }
    return nullptr;
}

}  // namespace

// A new stage needs an entry here and a larger array size; vertex and pixel stages are searched
// separately.
const VertexStage* findVertexStage(std::string_view name) {
    static const std::array<const VertexStage*, 2> stages{&spriteBillboardStage(), &clayTransformStage()};
    return findByName(stages, name);
}

const PixelStage* findPixelStage(std::string_view name) {
    static const std::array<const PixelStage*, 2> stages{&spriteDiscStage(), &clayFlatStage()};
    return findByName(stages, name);
}

}  // namespace d3d::fx
