// SPDX-License-Identifier: MIT
#pragma once

// Why the layer turned down its last creation call, kept in the manner of
// SDL_GetError. Each creation call (Direct3DCreate9, GetAdapterDisplayMode,
// CreateDevice, CreateVertexDeclaration, CreateVertexBuffer,
// CreateIndexBuffer, D3DXCreateLine) clears it on entry, and the check that
// refuses an argument says which one and why. A call that fails for any
// other reason (memory) leaves it empty.

#include <string>

#include "platform/d3d/d3d9.h"

namespace d3d {

const std::string& lastRefusal();
void clearRefusal();
// Keeps the reason and returns the code, so that a check reads
// `return refuse(D3DERR_INVALIDCALL, "...")`.
HRESULT refuse(HRESULT code, std::string reason);

}  // namespace d3d
