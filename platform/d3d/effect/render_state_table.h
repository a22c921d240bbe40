// SPDX-License-Identifier: MIT
#pragma once

// The render states a pass may set, by their effect-file names, and the
// value names each one accepts, mapped to the Direct3D 9 numbers. Names
// are matched without regard to case, as effect files write them freely.

#include <optional>
#include <string_view>

#include "platform/d3d/d3d9.h"

namespace d3d::fx {

// Effect files spell state and value names in any case.
bool sameIgnoringCase(std::string_view a, std::string_view b);

struct RenderStateName {
    std::string_view name;  // as effect files spell it, e.g. "AlphaBlendEnable"
    D3DRENDERSTATETYPE state;
};

std::optional<RenderStateName> findRenderState(std::string_view name);

// A named value of the state (true, SrcAlpha, None, ...); numbers are the
// parser's business.
std::optional<DWORD> findRenderStateValue(D3DRENDERSTATETYPE state, std::string_view valueName);

}  // namespace d3d::fx
