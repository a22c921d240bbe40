#include "platform/d3d/effect/device_state_snapshot.h"

#include <algorithm>

#include "platform/d3d/d3dx9.h"
#include "platform/d3d/effect/first_failure.h"

namespace d3d::fx {

// The states are few (one entry per render state name) and so are the
// registers, so the linear checks for repeats stay cheap.
DeviceStateSnapshot::DeviceStateSnapshot(const LinkedTechnique& technique,
                                         const std::vector<ParameterDeclaration>& parameters) {
    for (const LinkedPass& pass : technique.passes) {
        for (const StateAssignment& assignment : pass.states) {
            const bool known = std::ranges::any_of(
                renderStates_, [&](const StateAssignment& saved) { return saved.state == assignment.state; });
            if (!known) renderStates_.push_back({assignment.state, 0});
        }
        setsVertexStage_ = setsVertexStage_ || pass.vertexStage != nullptr;
        setsPixelStage_ = setsPixelStage_ || pass.pixelStage != nullptr;
        for (const RegisterUpload& upload : pass.uploads) {
            const UINT count = registerCount(parameters[upload.parameter].type);
            for (UINT r = upload.firstRegister; r < upload.firstRegister + count; ++r) {
                const bool known = std::ranges::any_of(registers_, [&](const SavedRegister& saved) {
                    return saved.stage == upload.stage && saved.index == r;
                });
                if (!known) registers_.push_back({upload.stage, r, {}, false});
            }
        }
    }
}

void DeviceStateSnapshot::capture(IDirect3DDevice9& device, DWORD flags) {
    if (flags & D3DXFX_DONOTSAVESTATE) return;
    for (StateAssignment& saved : renderStates_) {
        saved.value = 0;
        device.GetRenderState(saved.state, &saved.value);
    }
    renderStatesSaved_ = true;
    if (flags & D3DXFX_DONOTSAVESHADERSTATE) return;
    if (setsVertexStage_) vertexStageSaved_ = SUCCEEDED(device.GetVertexShader(&vertexStage_));
    if (setsPixelStage_) pixelStageSaved_ = SUCCEEDED(device.GetPixelShader(&pixelStage_));
    for (SavedRegister& saved : registers_) {
        float* out = saved.value.data();
        const HRESULT got = saved.stage == StageKind::Vertex ? device.GetVertexShaderConstantF(saved.index, out, 1)
                                                             : device.GetPixelShaderConstantF(saved.index, out, 1);
        saved.saved = SUCCEEDED(got);
    }
}

HRESULT DeviceStateSnapshot::restore(IDirect3DDevice9& device) {
    FirstFailure result;
    if (renderStatesSaved_) {
        for (const StateAssignment& saved : renderStates_) {
            result.add(device.SetRenderState(saved.state, saved.value));
        }
    }
    if (vertexStageSaved_) result.add(device.SetVertexShader(vertexStage_));
    if (pixelStageSaved_) result.add(device.SetPixelShader(pixelStage_));
    for (SavedRegister& saved : registers_) {
        if (!saved.saved) continue;
        const float* in = saved.value.data();
        result.add(saved.stage == StageKind::Vertex ? device.SetVertexShaderConstantF(saved.index, in, 1)
                                                    : device.SetPixelShaderConstantF(saved.index, in, 1));
        saved.saved = false;
    }
    renderStatesSaved_ = vertexStageSaved_ = pixelStageSaved_ = false;
    return result.result();
}

}  // namespace d3d::fx
