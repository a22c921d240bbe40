#pragma once

// A software device as the program makes one, for tests and benchmarks that
// draw without the rest of the program.

#include "platform/d3d/d3d9.h"

// SDL's dummy video driver with an 800 x 600 mode, unless a mode is set.
// Returns false, with SDL's error in SDL_GetError, when SDL cannot be had.
bool openDummyVideo();

// The program's presentation parameters, with the given interval.
D3DPRESENT_PARAMETERS systemParameters(UINT interval = D3DPRESENT_INTERVAL_IMMEDIATE);

// A device on the SDL window, or null.
IDirect3DDevice9* createTestDevice(IDirect3D9* d3d, D3DPRESENT_PARAMETERS& parameters);
