// SPDX-License-Identifier: MIT
#pragma once

// A software device as the program makes one, for tests, benchmarks and the
// icon tool that draw without the rest of the program.

#include <cstdint>
#include <vector>

#include "platform/d3d/d3d9.h"

// SDL's dummy video driver with a video mode of the program's window size,
// unless a mode is set. Returns false, with SDL's error in SDL_GetError, when
// SDL cannot be had.
bool openDummyVideo();

// The program's presentation parameters on the dummy driver's format, with
// the given interval.
D3DPRESENT_PARAMETERS systemParameters(UINT interval = D3DPRESENT_INTERVAL_IMMEDIATE);

// A device on the SDL window, created as the program creates its own, or null.
IDirect3DDevice9* createTestDevice(IDirect3D9* d3d, D3DPRESENT_PARAMETERS& parameters);

// The device's back buffer, row after row without the pitch's padding,
// width x height values as stored; empty when it cannot be had or locked.
std::vector<std::uint32_t> readBackBuffer(IDirect3DDevice9* device);
