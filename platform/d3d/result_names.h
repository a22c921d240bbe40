// SPDX-License-Identifier: MIT
#pragma once

// The names of the result codes the layer returns, for messages.

#include <string>

#include "platform/d3d/d3d9.h"

namespace d3d {

// "D3DERR_INVALIDCALL", "E_OUTOFMEMORY", ...; a code without a name here
// is given in hexadecimal, "0x88760870".
std::string resultName(HRESULT code);

}  // namespace d3d
