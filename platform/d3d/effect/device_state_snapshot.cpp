// SPDX-License-Identifier: MIT
#include "platform/d3d/effect/device_state_snapshot.h"

#include <algorithm>

#include "platform/d3d/d3dx9.h"
#include "platform/d3d/effect/first_failure.h"

namespace d3d::fx {

// The states are few (one entry per render state name), so the linear
// check for repeats stays cheap.
DeviceStateSnapshot::DeviceStateSnapshot(const LinkedTechnique& technique,
                                         const std::vector<ParameterDeclaration>& parameters) {
    struct Register {
        StageKind stage;
        UINT index;
    };
    std::vector<Register> registers;
    // Gathers over all passes together, because one capture has to cover whatever any of them
    // changes.
    for (const LinkedPass& pass : technique.passes) {
        for (const StateAssignment& assignment : pass.states) {
            const bool known = std::ranges::any_of(
                renderStates_,
                [&](const StateAssignment& saved) { return saved.state == assignment.state; });
            // The 0 is a placeholder; capture fills in the device's value.
            if (!known) renderStates_.push_back({assignment.state, 0});
        }
        setsVertexStage_ = setsVertexStage_ || pass.vertexStage != nullptr;
        setsPixelStage_ = setsPixelStage_ || pass.pixelStage != nullptr;
        for (const RegisterUpload& upload : pass.uploads) {
            // A parameter can span several registers: one of four registers uploaded at 2 adds 2,
            // 3, 4 and 5.
            const UINT count = registerCount(parameters[upload.parameter].type);
            for (UINT r = upload.firstRegister; r < upload.firstRegister + count; ++r) {
                registers.push_back({upload.stage, r});
            }
        }
    }
    // Orders by stage first, then index, which puts a stage's neighbouring registers side by side.
    // Both the removal of repeats and the run building below depend on that order.
    const auto key = [](const Register& r) { return std::pair(r.stage, r.index); };
    std::sort(registers.begin(), registers.end(),
              [&](const Register& a, const Register& b) { return key(a) < key(b); });
    registers.erase(
        std::unique(registers.begin(), registers.end(),
                    [&](const Register& a, const Register& b) { return key(a) == key(b); }),
        registers.end());
    // Extends the last run while the register follows it directly in the same stage, else starts a
    // new one. Vertex registers 0, 1, 2, 3 and 6 give a run of 4 at offset 0 and a run of 1 at
    // offset 16. A repeated register would wrongly start a run of its own.
    for (const Register& r : registers) {
        if (!runs_.empty() && runs_.back().stage == r.stage &&
            runs_.back().first + runs_.back().count == r.index) {
            ++runs_.back().count;
        } else {
            // An offset and not a pointer, as values_ may still reallocate while it grows. It is
            // taken before this register's four floats are appended.
            runs_.push_back({r.stage, r.index, 1, values_.size(), false});
        }
        values_.insert(values_.end(), 4, 0.0f);
    }
}

void DeviceStateSnapshot::capture(IDirect3DDevice9& device, DWORD flags) {
    if (flags & D3DXFX_DONOTSAVESTATE) return;
    for (StateAssignment& saved : renderStates_) {
        // Cleared first, so that a failed query cannot leave a value from an earlier capture.
        saved.value = 0;
        device.GetRenderState(saved.state, &saved.value);
    }
    renderStatesSaved_ = true;
    // The render states are already saved here; the stage and run flags stay unset, so restore
    // skips those parts.
    if (flags & D3DXFX_DONOTSAVESHADERSTATE) return;
    // Success is kept apart from the pointer, because a null stage can itself be the state to put
    // back.
    if (setsVertexStage_) vertexStageSaved_ = SUCCEEDED(device.GetVertexShader(&vertexStage_));
    if (setsPixelStage_) pixelStageSaved_ = SUCCEEDED(device.GetPixelShader(&pixelStage_));
    for (SavedRun& run : runs_) {
        float* out = values_.data() + run.offset;
        // The device counts registers, not floats: run.count registers fill four times as many
        // floats from out.
        const HRESULT got = run.stage == StageKind::Vertex
                                ? device.GetVertexShaderConstantF(run.first, out, run.count)
                                : device.GetPixelShaderConstantF(run.first, out, run.count);
        run.saved = SUCCEEDED(got);
    }
}

HRESULT DeviceStateSnapshot::restore(IDirect3DDevice9& device) {
    // A failed call does not stop the rest: everything saved is still put back, and the failure is
    // reported at the end.
    FirstFailure result;
    if (renderStatesSaved_) {
        for (const StateAssignment& saved : renderStates_) {
            result.add(device.SetRenderState(saved.state, saved.value));
        }
    }
    if (vertexStageSaved_) result.add(device.SetVertexShader(vertexStage_));
    if (pixelStageSaved_) result.add(device.SetPixelShader(pixelStage_));
    for (SavedRun& run : runs_) {
        if (!run.saved) continue;
        const float* in = values_.data() + run.offset;
        result.add(run.stage == StageKind::Vertex
                       ? device.SetVertexShaderConstantF(run.first, in, run.count)
                       : device.SetPixelShaderConstantF(run.first, in, run.count));
        run.saved = false;
    }
    // capture's early returns do not clear these flags, so they are reset here. Otherwise a later
    // capture that saves nothing would be followed by a restore of old values.
    renderStatesSaved_ = vertexStageSaved_ = pixelStageSaved_ = false;
    return result.result();
}

}  // namespace d3d::fx
