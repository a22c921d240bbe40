// SPDX-License-Identifier: MIT
#include "tools/software_device.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "gfx/device_parameters.h"
#include "gfx/graphics.h"
#include "platform/os/windows.h"

// Sets up a Direct3D device over SDL's dummy video driver and copies its back buffer into a plain
// vector. Video comes first, because device creation takes the active window; the presentation
// parameters are then built and passed in by reference.
bool openDummyVideo() {
    if (SDL_GetVideoSurface() != nullptr) return true;
    // SDL chooses its driver during video initialization, so this must come before it; the 1
    // overwrites a value already set.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 &&
           SDL_SetVideoMode(kWindowWidth, kWindowHeight, 32, SDL_SWSURFACE) != nullptr;
}

D3DPRESENT_PARAMETERS systemParameters(UINT interval) {
    D3DPRESENT_PARAMETERS parameters = programPresentParameters(D3DFMT_X8R8G8B8);
    parameters.PresentationInterval = interval;
    return parameters;
}

IDirect3DDevice9* createTestDevice(IDirect3D9* d3d, D3DPRESENT_PARAMETERS& parameters) {
    IDirect3DDevice9* device = nullptr;
    d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, GetActiveWindow(), kDeviceBehaviorFlags,
                      &parameters, &device);
    return device;
}

std::vector<std::uint32_t> readBackBuffer(IDirect3DDevice9* device) {
    std::vector<std::uint32_t> pixels;
    IDirect3DSurface9* surface = nullptr;
    if (device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface) != S_OK) return pixels;
    D3DSURFACE_DESC desc{};
    D3DLOCKED_RECT locked{};
    if (surface->GetDesc(&desc) == S_OK && surface->LockRect(&locked, nullptr, 0) == S_OK) {
        pixels.resize(std::size_t{desc.Width} * desc.Height);
        for (UINT y = 0; y < desc.Height; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const char*>(locked.pBits) +
                static_cast<std::ptrdiff_t>(y) * locked.Pitch);
            std::copy(row, row + desc.Width,
                      pixels.begin() + static_cast<std::ptrdiff_t>(y) * desc.Width);
        }
        surface->UnlockRect();
    }
    surface->Release();
    return pixels;
}
