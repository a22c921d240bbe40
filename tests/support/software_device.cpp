/*
 * Sets up what a drawing test needs in order: openDummyVideo gives SDL a window, systemParameters
 * fills in the presentation settings, and createTestDevice makes the device on the active window,
 * so the video mode has to exist first.
 */
#include "tests/support/software_device.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/os/windows.h"

bool openDummyVideo() {
    if (SDL_GetVideoSurface() != nullptr) return true;
    // Overwrites any driver already named in the environment; SDL reads it during the init below.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_SetVideoMode(800, 600, 32, SDL_SWSURFACE) != nullptr;
}

D3DPRESENT_PARAMETERS systemParameters(UINT interval) {
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.SwapEffect = D3DSWAPEFFECT_COPY;
    p.Windowed = TRUE;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D16;
    p.PresentationInterval = interval;
    return p;
}

IDirect3DDevice9* createTestDevice(IDirect3D9* d3d, D3DPRESENT_PARAMETERS& parameters) {
    IDirect3DDevice9* device = nullptr;
    d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, GetActiveWindow(),
                      D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE, &parameters, &device);
    return device;
}
