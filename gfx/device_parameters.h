// SPDX-License-Identifier: MIT
#pragma once

// How the program creates its device, for Graphics::createDevice and for the
// devices that tests and benchmarks make "as the program makes it".

#include "platform/d3d/d3d9.h"

inline constexpr DWORD kDeviceBehaviorFlags =
    D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE;

// Windowed, copied to the window on Present, with a 16-bit depth buffer.
// Every other field is zero: the back buffer takes the window's client size,
// one back buffer, no multisampling, the default presentation interval.
inline D3DPRESENT_PARAMETERS programPresentParameters(D3DFORMAT backBufferFormat) {
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferFormat = backBufferFormat;
    parameters.SwapEffect = D3DSWAPEFFECT_COPY;
    parameters.Windowed = TRUE;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D16;
    return parameters;
}
