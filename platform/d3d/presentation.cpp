/*
 * Checks a device request against what this layer supports and settles the choices it left open.
 * Window, format and size come from the request where it gives them, otherwise from the focus
 * window, the display format and the window's client area. The results go to both the setup and
 * the caller's parameters, and only after every test has passed, so a refused request changes
 * neither.
 */
#include "platform/d3d/presentation.h"

#include "platform/os/windows.h"

namespace d3d {
namespace {

constexpr DWORD kVertexProcessing =
    D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING;
// Single-threaded drawing cannot honour D3DCREATE_MULTITHREADED.
constexpr DWORD kSupportedBehavior = kVertexProcessing | D3DCREATE_FPU_PRESERVE | D3DCREATE_PUREDEVICE;

// v & (v - 1) clears the lowest set bit: 4 & 3 is 0, but 6 & 5 leaves 4. Zero needs its own test,
// as it would pass the second.
bool exactlyOneBit(DWORD v) { return v != 0 && (v & (v - 1)) == 0; }

}  // namespace

HRESULT resolvePresentation(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviorFlags,
                            D3DPRESENT_PARAMETERS& p, D3DFORMAT displayFormat, SwapChainSetup& setup) {
    if (adapter != D3DADAPTER_DEFAULT) return D3DERR_INVALIDCALL;
    if (deviceType != D3DDEVTYPE_HAL && deviceType != D3DDEVTYPE_REF) return D3DERR_NOTAVAILABLE;
    // The three vertex processing modes exclude each other, so one must be given; the other
    // supported flags are optional.
    if ((behaviorFlags & ~kSupportedBehavior) != 0 || !exactlyOneBit(behaviorFlags & kVertexProcessing)) {
        return D3DERR_INVALIDCALL;
    }

    const HWND window = p.hDeviceWindow != nullptr ? p.hDeviceWindow : focusWindow;
    if (window == nullptr || !p.Windowed || p.FullScreen_RefreshRateInHz != 0) return D3DERR_INVALIDCALL;
    if (p.SwapEffect != D3DSWAPEFFECT_COPY && p.SwapEffect != D3DSWAPEFFECT_DISCARD) return D3DERR_INVALIDCALL;
    if (p.BackBufferCount > 1 || p.MultiSampleType != D3DMULTISAMPLE_NONE || p.MultiSampleQuality != 0) {
        return D3DERR_NOTAVAILABLE;
    }
    if (p.PresentationInterval != D3DPRESENT_INTERVAL_DEFAULT && p.PresentationInterval != D3DPRESENT_INTERVAL_ONE &&
        p.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE) {
        return D3DERR_INVALIDCALL;
    }

    // A windowed back buffer of unknown format takes the display's.
    const D3DFORMAT format = p.BackBufferFormat == D3DFMT_UNKNOWN ? displayFormat : p.BackBufferFormat;
    if (format != D3DFMT_X8R8G8B8 && format != D3DFMT_A8R8G8B8) return D3DERR_NOTAVAILABLE;
    if (p.EnableAutoDepthStencil && p.AutoDepthStencilFormat != D3DFMT_D16) return D3DERR_NOTAVAILABLE;

    UINT width = p.BackBufferWidth, height = p.BackBufferHeight;
    // Each zero side is filled in on its own, so a given width is kept when just the height is 0.
    if (width == 0 || height == 0) {
        RECT client{};
        if (!GetClientRect(window, &client)) return D3DERR_INVALIDCALL;
        if (width == 0) width = static_cast<UINT>(client.right - client.left);
        if (height == 0) height = static_cast<UINT>(client.bottom - client.top);
    }
    // Tested after the client area is read, so an empty window is refused here too.
    if (width == 0 || height == 0 || width > kMaxBackBufferSide || height > kMaxBackBufferSide) {
        return D3DERR_INVALIDCALL;
    }

    setup = {window, width, height, format, p.EnableAutoDepthStencil != FALSE, p.PresentationInterval};
    p.BackBufferWidth = width;
    p.BackBufferHeight = height;
    p.BackBufferFormat = format;
    // A requested count of 0 is accepted above and reported back as 1.
    p.BackBufferCount = 1;
    return S_OK;
}

}  // namespace d3d
