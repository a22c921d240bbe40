// SPDX-License-Identifier: MIT
#pragma once

// The device state a technique's passes change, saved when an effect
// begins and put back when it ends: the render states its passes set, the
// stages they select and the constant registers those stages read. What
// the passes do not touch is neither saved nor restored. Which states and
// registers those are is worked out once, when the effect is made, so that
// saving and restoring allocate nothing; neighbouring registers of a stage
// are saved and put back as one run, in one device call.

#include <cstddef>
#include <vector>

#include "platform/d3d/d3d9.h"
#include "platform/d3d/effect/effect_linker.h"

namespace d3d::fx {

class DeviceStateSnapshot {
public:
    DeviceStateSnapshot(const LinkedTechnique& technique,
                        const std::vector<ParameterDeclaration>& parameters);

    // flags: D3DXFX_DONOTSAVESTATE saves nothing; D3DXFX_DONOTSAVESHADERSTATE
    // leaves out the stages and their constants.
    void capture(IDirect3DDevice9& device, DWORD flags);

    // Puts back what capture saved and forgets it. The first failure of the
    // device, or S_OK.
    HRESULT restore(IDirect3DDevice9& device);

private:
    struct SavedRun {
        StageKind stage;
        UINT first;
        UINT count;
        std::size_t offset;  // of its first float in values_
        bool saved;
    };

    // Each state once, in the order the passes set them.
    std::vector<StateAssignment> renderStates_;
    bool renderStatesSaved_ = false;
    bool setsVertexStage_ = false;
    bool setsPixelStage_ = false;
    bool vertexStageSaved_ = false;
    const VertexStage* vertexStage_ = nullptr;
    bool pixelStageSaved_ = false;
    const PixelStage* pixelStage_ = nullptr;
    std::vector<SavedRun> runs_;  // each register in one run
    std::vector<float> values_;   // the runs' registers, four floats each
};

}  // namespace d3d::fx
