// SPDX-License-Identifier: MIT
#pragma once

// Every Direct3D 9 render state with its documented default, so that a
// state nobody set reads and acts as it would on Direct3D.

#include <array>

#include "platform/d3d/d3d9.h"

namespace d3d {

class RenderStates {
public:
    // The depth test defaults to on only when the device has a depth buffer.
    explicit RenderStates(bool hasDepthBuffer);

    // Inline: the line object sets and puts back four states per segment.
    static bool isKnown(DWORD state) { return state < kSlots && kKnown[state]; }
    // D3DERR_INVALIDCALL for a state number Direct3D 9 does not have.
    HRESULT set(DWORD state, DWORD value);
    HRESULT get(DWORD state, DWORD* value) const {
        if (value == nullptr || !isKnown(state)) return D3DERR_INVALIDCALL;
        *value = values_[state];
        return S_OK;
    }

    DWORD operator[](D3DRENDERSTATETYPE state) const { return values_[state]; }
    // For the layer's own fixed lists of states, which are known: no check.
    void assign(D3DRENDERSTATETYPE state, DWORD value) { values_[state] = value; }

private:
    static constexpr std::size_t kSlots = D3DRS_BLENDOPALPHA + 1;
    static const std::array<bool, kSlots> kKnown;  // Direct3D 9 has the state
    std::array<DWORD, kSlots> values_{};
};

}  // namespace d3d
