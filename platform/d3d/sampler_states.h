// SPDX-License-Identifier: MIT
#pragma once

// The sampler states of every Direct3D 9 sampler, from their documented
// defaults. No stage samples textures yet; the states are kept for Get.

#include <array>

#include "platform/d3d/d3d9.h"

namespace d3d {

class SamplerStates {
public:
    SamplerStates();

    // D3DERR_INVALIDCALL for a sampler or state number Direct3D 9 lacks.
    HRESULT set(DWORD sampler, DWORD type, DWORD value);
    HRESULT get(DWORD sampler, DWORD type, DWORD* value) const;

private:
    static constexpr std::size_t kPixelSamplers = 16;
    static constexpr std::size_t kSamplers = kPixelSamplers + 1 + 4;  // + displacement map + vertex
    static constexpr std::size_t kStates = D3DSAMP_DMAPOFFSET + 1;
    static int slotOf(DWORD sampler);

    std::array<std::array<DWORD, kStates>, kSamplers> values_{};
};

}  // namespace d3d
