#include "platform/d3d/effect/device_state_snapshot.h"

#include <algorithm>

#include "platform/d3d/d3dx9.h"
#include "platform/d3d/effect/first_failure.h"

namespace d3d::fx {

DeviceStateSnapshot DeviceStateSnapshot::capture(IDirect3DDevice9& device, const LinkedTechnique& technique,
                                                 const std::vector<ParameterDeclaration>& parameters,
                                                 DWORD flags) {
    DeviceStateSnapshot snapshot;
    if (flags & D3DXFX_DONOTSAVESTATE) return snapshot;

    const bool saveStages = (flags & D3DXFX_DONOTSAVESHADERSTATE) == 0;
    for (const LinkedPass& pass : technique.passes) {
        for (const StateAssignment& assignment : pass.states) {
            const bool known = std::ranges::any_of(snapshot.renderStates_, [&](const StateAssignment& saved) {
                return saved.state == assignment.state;
            });
            if (known) continue;
            DWORD value = 0;
            device.GetRenderState(assignment.state, &value);
            snapshot.renderStates_.push_back({assignment.state, value});
        }
        if (!saveStages) continue;
        if (pass.vertexStage != nullptr && !snapshot.vertexStageSaved_) {
            snapshot.vertexStageSaved_ = SUCCEEDED(device.GetVertexShader(&snapshot.vertexStage_));
        }
        if (pass.pixelStage != nullptr && !snapshot.pixelStageSaved_) {
            snapshot.pixelStageSaved_ = SUCCEEDED(device.GetPixelShader(&snapshot.pixelStage_));
        }
        for (const RegisterUpload& upload : pass.uploads) {
            const UINT count = registerCount(parameters[upload.parameter].type);
            for (UINT r = upload.firstRegister; r < upload.firstRegister + count; ++r) {
                const bool known = std::ranges::any_of(snapshot.registers_, [&](const SavedRegister& saved) {
                    return saved.stage == upload.stage && saved.index == r;
                });
                if (known) continue;
                SavedRegister saved{upload.stage, r, {}};
                float* out = saved.value.data();
                const HRESULT got = upload.stage == StageKind::Vertex ? device.GetVertexShaderConstantF(r, out, 1)
                                                                      : device.GetPixelShaderConstantF(r, out, 1);
                if (SUCCEEDED(got)) snapshot.registers_.push_back(saved);
            }
        }
    }
    return snapshot;
}

HRESULT DeviceStateSnapshot::restore(IDirect3DDevice9& device) const {
    FirstFailure result;
    for (const StateAssignment& saved : renderStates_) {
        result.add(device.SetRenderState(saved.state, saved.value));
    }
    if (vertexStageSaved_) result.add(device.SetVertexShader(vertexStage_));
    if (pixelStageSaved_) result.add(device.SetPixelShader(pixelStage_));
    for (const SavedRegister& saved : registers_) {
        const float* in = saved.value.data();
        result.add(saved.stage == StageKind::Vertex ? device.SetVertexShaderConstantF(saved.index, in, 1)
                                                                  : device.SetPixelShaderConstantF(saved.index, in, 1));
    }
    return result.result();
}

}  // namespace d3d::fx
