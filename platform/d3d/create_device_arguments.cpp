// SPDX-License-Identifier: MIT
#include "platform/d3d/create_device_arguments.h"

#include <cstdio>
#include <string>

#include "platform/d3d/refusal.h"
#include "platform/os/windows.h"

namespace d3d {
namespace {

// Checks the arguments of device creation one after another and turns accepted ones into a
// SwapChainSetup. The first value that fails ends the call through refuse, with a code and a text
// that describes it. A size or format left open is filled from the window's client area or the
// display before it is checked. Both setup and the caller's parameters are written after the last
// check, so a refusal leaves them as they were.
constexpr DWORD kVertexProcessing = D3DCREATE_SOFTWARE_VERTEXPROCESSING |
                                    D3DCREATE_HARDWARE_VERTEXPROCESSING |
                                    D3DCREATE_MIXED_VERTEXPROCESSING;
// Single-threaded drawing cannot honour D3DCREATE_MULTITHREADED.
constexpr DWORD kSupportedBehavior =
    kVertexProcessing | D3DCREATE_FPU_PRESERVE | D3DCREATE_PUREDEVICE;

// v & (v - 1) clears the lowest set bit, so a single bit leaves 0: 0x40 & 0x3F is 0, but 0x60 &
// 0x5F is 0x40. Zero needs its own test because it has no bit to clear.
bool exactlyOneBit(DWORD v) { return v != 0 && (v & (v - 1)) == 0; }

std::string hex(DWORD value) {
    // "0x", eight digits and the terminator take 11 characters at most.
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
    return text;
}

}  // namespace

HRESULT resolveCreateDeviceArguments(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow,
                                     DWORD behaviorFlags, D3DPRESENT_PARAMETERS& p,
                                     D3DFORMAT displayFormat, SwapChainSetup& setup) {
    const auto unsupported = [](HRESULT code, const char* member, unsigned long value) {
        return refuse(code,
                      std::string(member) + " " + std::to_string(value) + " is not supported");
    };
    if (adapter != D3DADAPTER_DEFAULT) return unsupported(D3DERR_INVALIDCALL, "adapter", adapter);
    if (deviceType != D3DDEVTYPE_HAL && deviceType != D3DDEVTYPE_REF) {
        return unsupported(D3DERR_NOTAVAILABLE, "device type", deviceType);
    }
    // 0x42 passes as hardware processing with FPU_PRESERVE. 0x44 fails the first test for its
    // threading bit, and 0x60 and 0x02 fail the second with two kinds of processing and none.
    if ((behaviorFlags & ~kSupportedBehavior) != 0 ||
        !exactlyOneBit(behaviorFlags & kVertexProcessing)) {
        return refuse(D3DERR_INVALIDCALL,
                      "behavior flags " + hex(behaviorFlags) +
                          " are not supported: one kind of vertex processing, no threading");
    }

    // The device window wins over the focus window, and the one chosen here also supplies the size
    // below.
    const HWND window = p.hDeviceWindow != nullptr ? p.hDeviceWindow : focusWindow;
    if (window == nullptr) return refuse(D3DERR_INVALIDCALL, "there is no device or focus window");
    if (!p.Windowed) return refuse(D3DERR_INVALIDCALL, "full-screen devices are not supported");
    if (p.FullScreen_RefreshRateInHz != 0) {
        return unsupported(D3DERR_INVALIDCALL, "FullScreen_RefreshRateInHz",
                           p.FullScreen_RefreshRateInHz);
    }
    if (p.SwapEffect != D3DSWAPEFFECT_COPY && p.SwapEffect != D3DSWAPEFFECT_DISCARD) {
        return unsupported(D3DERR_INVALIDCALL, "SwapEffect", p.SwapEffect);
    }
    // 0 is accepted as well as 1, and both are written back as 1.
    if (p.BackBufferCount > 1) {
        return unsupported(D3DERR_NOTAVAILABLE, "BackBufferCount", p.BackBufferCount);
    }
    if (p.MultiSampleType != D3DMULTISAMPLE_NONE) {
        return unsupported(D3DERR_NOTAVAILABLE, "MultiSampleType", p.MultiSampleType);
    }
    if (p.MultiSampleQuality != 0) {
        return unsupported(D3DERR_NOTAVAILABLE, "MultiSampleQuality", p.MultiSampleQuality);
    }
    if (p.PresentationInterval != D3DPRESENT_INTERVAL_DEFAULT &&
        p.PresentationInterval != D3DPRESENT_INTERVAL_ONE &&
        p.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE) {
        return refuse(D3DERR_INVALIDCALL,
                      "PresentationInterval " + hex(p.PresentationInterval) + " is not supported");
    }

    // A windowed back buffer of unknown format takes the display's.
    const D3DFORMAT format =
        p.BackBufferFormat == D3DFMT_UNKNOWN ? displayFormat : p.BackBufferFormat;
    // The test follows the fallback, so an unknown format on an R5G6B5 display is refused with the
    // display's number, 23.
    if (format != D3DFMT_X8R8G8B8 && format != D3DFMT_A8R8G8B8) {
        return unsupported(D3DERR_NOTAVAILABLE, "BackBufferFormat", format);
    }
    // Without the automatic depth buffer its format is ignored, whatever it holds.
    if (p.EnableAutoDepthStencil && p.AutoDepthStencilFormat != D3DFMT_D16) {
        return unsupported(D3DERR_NOTAVAILABLE, "AutoDepthStencilFormat", p.AutoDepthStencilFormat);
    }

    UINT width = p.BackBufferWidth, height = p.BackBufferHeight;
    // Each side is filled on its own: 0 x 480 in a client area of 640 x 400 becomes 640 x 480.
    // With both sides given, the window is not asked.
    if (width == 0 || height == 0) {
        RECT client{};
        if (!GetClientRect(window, &client)) {
            return refuse(D3DERR_INVALIDCALL, "the window's client area cannot be read");
        }
        if (width == 0) width = static_cast<UINT>(client.right - client.left);
        if (height == 0) height = static_cast<UINT>(client.bottom - client.top);
    }
    // Tested after the filling, so a window with an empty client area is refused here too.
    if (width == 0 || height == 0 || width > kMaxBackBufferSide || height > kMaxBackBufferSide) {
        return refuse(D3DERR_INVALIDCALL, "a back buffer of " + std::to_string(width) + " x " +
                                              std::to_string(height) +
                                              " is not supported (each side 1 to " +
                                              std::to_string(kMaxBackBufferSide) + ")");
    }

    setup = {
        window, width, height, format, p.EnableAutoDepthStencil != FALSE, p.PresentationInterval};
    // The zeros are replaced, so passing the same structure again asks for this size and not for
    // the window's size at that time.
    p.BackBufferWidth = width;
    p.BackBufferHeight = height;
    p.BackBufferFormat = format;
    p.BackBufferCount = 1;
    return S_OK;
}

}  // namespace d3d
