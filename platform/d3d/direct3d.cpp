#include "platform/d3d/direct3d.h"

#include <new>

#include "platform/d3d/device.h"
#include "platform/d3d/display_mode.h"
#include "platform/d3d/presentation.h"

namespace d3d {

HRESULT Direct3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) {
    if (adapter != D3DADAPTER_DEFAULT || mode == nullptr) return D3DERR_INVALIDCALL;
    *mode = currentDisplayMode();
    return S_OK;
}

HRESULT Direct3D::CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviorFlags,
                               D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) {
    if (device == nullptr) return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (parameters == nullptr) return D3DERR_INVALIDCALL;
    D3DPRESENT_PARAMETERS resolved = *parameters;
    SwapChainSetup setup{};
    const HRESULT result = resolvePresentation(adapter, deviceType, focusWindow, behaviorFlags, resolved,
                                               currentDisplayMode().Format, setup);
    if (FAILED(result)) return result;
    try {
        *device = new Device(this, setup);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    *parameters = resolved;
    return S_OK;
}

}  // namespace d3d

IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
    if (sdkVersion != D3D_SDK_VERSION) return nullptr;
    return new (std::nothrow) d3d::Direct3D();
}
