// SPDX-License-Identifier: MIT
#include "platform/d3d/direct3d.h"

#include <new>
#include <string>

#include "platform/d3d/create_device_arguments.h"
#include "platform/d3d/device.h"
#include "platform/d3d/display_mode.h"
#include "platform/d3d/refusal.h"

namespace d3d {

HRESULT Direct3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) {
    clearRefusal();
    if (adapter != D3DADAPTER_DEFAULT) {
        return refuse(D3DERR_INVALIDCALL,
                      "adapter " + std::to_string(adapter) + " is not supported");
    }
    // Both checks come before the write, so a refused call leaves the caller's mode as it was.
    if (mode == nullptr) return refuse(D3DERR_INVALIDCALL, "the mode pointer is null");
    *mode = currentDisplayMode();
    return S_OK;
}

HRESULT Direct3D::CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow,
                               DWORD behaviorFlags, D3DPRESENT_PARAMETERS* parameters,
                               IDirect3DDevice9** device) {
    clearRefusal();
    // Checked before the other arguments because the next line writes through it: once past this
    // point, a call refused over its arguments leaves the caller's pointer null.
    if (device == nullptr) return refuse(D3DERR_INVALIDCALL, "the device pointer is null");
    *device = nullptr;
    if (parameters == nullptr) {
        return refuse(D3DERR_INVALIDCALL, "the presentation parameters are null");
    }
    // Arguments are resolved in a copy, since resolving may change fields. The caller's structure
    // is updated only after makeObject succeeds, so a failed call leaves it untouched.
    D3DPRESENT_PARAMETERS resolved = *parameters;
    SwapChainSetup setup{};
    const HRESULT result =
        resolveCreateDeviceArguments(adapter, deviceType, focusWindow, behaviorFlags, resolved,
                                     currentDisplayMode().Format, setup);
    if (FAILED(result)) return result;
    const HRESULT made = makeObject<Device>(device, this, setup);
    if (SUCCEEDED(made)) *parameters = resolved;
    return made;
}

}  // namespace d3d

IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
    d3d::clearRefusal();
    if (sdkVersion != D3D_SDK_VERSION) {
        d3d::refuse(D3DERR_INVALIDCALL,
                    "SDK version " + std::to_string(sdkVersion) + " is not supported");
        return nullptr;
    }
    // With nothrow, running out of memory gives null, the same answer as a wrong SDK version,
    // instead of an exception leaving this API function.
    return new (std::nothrow) d3d::Direct3D();
}
