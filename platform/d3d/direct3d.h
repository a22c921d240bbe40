// SPDX-License-Identifier: MIT
#pragma once

// The Direct3D object: one adapter, the SDL display.

#include "platform/d3d/d3d9.h"
#include "platform/d3d/ref_counted.h"

namespace d3d {

class Direct3D final : public RefCounted<IDirect3D9> {
public:
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* presentationParameters,
                         IDirect3DDevice9** device) override;
};

}  // namespace d3d
