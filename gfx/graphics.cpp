// SPDX-License-Identifier: MIT
#include "gfx/graphics.h"

#include <set>

#include "gfx/device_parameters.h"
#include "platform/os/windows.h"

// Before, and so destroyed after, every other global of the program: the
// stores' springs point at particles, and the window outlives them all.
Graphics g_graphics __attribute__((init_priority(101)));

namespace {

template <typename T>
void releaseAndClear(T*& object) {
    if (object != nullptr) object->Release();
    object = nullptr;
}

}  // namespace

Graphics::Graphics() : widthRef(width), heightRef(height) {}

Graphics::~Graphics() {
    // The drawing resources go before the device they were made on. The
    // effect map does not own its effects, so each is released here once.
    std::set<ID3DXEffect*> loaded;
    for (auto& [name, effect] : effects) {
        if (effect != nullptr) loaded.insert(effect);
    }
    for (ID3DXEffect* effect : loaded) effect->Release();
    effectSlot = nullptr;
    releaseAndClear(line);
    releaseAndClear(quadIndexBuffer);
    releaseAndClear(quadVertexBuffer);
    releaseAndClear(quadDeclaration);
    effects.clear();

    releaseAndClear(device);
    releaseAndClear(d3d);
    DestroyWindow(hwnd);
    UnregisterClassA(className.c_str(), hinstance);
}

void Graphics::createWindow() {
    width = kWindowWidth;
    height = kWindowHeight;
    frameworkName = "Zephra";
    className = frameworkName + "_Class";

    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(WNDCLASSEXA);
    windowClass.style = CS_CLASSDC;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = className.c_str();
    RegisterClassExA(&windowClass);
    hinstance = windowClass.hInstance;

    // SDL has just set its video mode, so its window is the active one.
    hwnd = GetActiveWindow();
    ShowCursor(FALSE);
    SetCursorPos(width / 2, height / 2);
    ShowWindow(hwnd, SW_SHOWDEFAULT);
    UpdateWindow(hwnd);
    // The result is not looked at here: createResources refuses to go on
    // without a device, with deviceFailure's reason, before anything uses it.
    createDevice();

    ready = true;
    SetWindowLongA(hwnd, GWL_USERDATA, 1);
}

bool Graphics::createDevice() {
    const auto fail = [this](const char* call, std::optional<HRESULT> result) {
        deviceFailure = FailedCall::of(call, result);
        return false;
    };
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (d3d == nullptr) return fail("Direct3DCreate9", std::nullopt);

    D3DDISPLAYMODE mode{};
    if (const HRESULT result = d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
        FAILED(result)) {
        return fail("GetAdapterDisplayMode", result);
    }

    presentParams = programPresentParameters(mode.Format);
    if (const HRESULT result = d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, hwnd,
                                                 kDeviceBehaviorFlags, &presentParams, &device);
        FAILED(result)) {
        device = nullptr;
        return fail("CreateDevice", result);
    }

    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    device->SetRenderState(D3DRS_ALPHAREF, 100);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);

    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    return true;
}
