// SPDX-License-Identifier: MIT
#pragma once

// The checks of CreateDevice's arguments and what they resolve to. The
// layer makes windowed devices with one 32-bit back buffer, an optional
// D16 depth buffer and a presentation interval of DEFAULT, ONE or
// IMMEDIATE; anything else is refused with a failure code, and
// lastRefusal() names the member and value turned down.

#include "platform/d3d/d3d9.h"

namespace d3d {

struct SwapChainSetup {
    HWND window;
    UINT width;
    UINT height;
    D3DFORMAT format;  // A8R8G8B8 or X8R8G8B8
    bool depthBuffer;  // D16
    UINT interval;
};

inline constexpr UINT kMaxBackBufferSide = 8192;

// On success also writes the resolved size, format and count back into the
// parameters, as Direct3D does.
HRESULT resolveCreateDeviceArguments(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow,
                                     DWORD behaviorFlags, D3DPRESENT_PARAMETERS& parameters,
                                     D3DFORMAT displayFormat, SwapChainSetup& setup);

}  // namespace d3d
