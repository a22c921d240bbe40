#pragma once

// The device state a technique's passes change, saved when an effect
// begins and put back when it ends: the render states its passes set, the
// stages they select and the constant registers those stages read. What
// the passes do not touch is neither saved nor restored.

#include <array>
#include <vector>

#include "platform/d3d/d3d9.h"
#include "platform/d3d/effect/effect_linker.h"

namespace d3d::fx {

class DeviceStateSnapshot {
public:
    DeviceStateSnapshot() = default;  // saves nothing

    // flags: D3DXFX_DONOTSAVESTATE saves nothing; D3DXFX_DONOTSAVESHADERSTATE
    // leaves out the stages and their constants.
    static DeviceStateSnapshot capture(IDirect3DDevice9& device, const LinkedTechnique& technique,
                                       const std::vector<ParameterDeclaration>& parameters, DWORD flags);

    // The first failure of the device, or S_OK.
    HRESULT restore(IDirect3DDevice9& device) const;

private:
    struct SavedRegister {
        StageKind stage;
        UINT index;
        std::array<float, 4> value;
    };

    std::vector<StateAssignment> renderStates_;
    bool vertexStageSaved_ = false;
    const VertexStage* vertexStage_ = nullptr;
    bool pixelStageSaved_ = false;
    const PixelStage* pixelStage_ = nullptr;
    std::vector<SavedRegister> registers_;
};

}  // namespace d3d::fx
