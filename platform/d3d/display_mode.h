// SPDX-License-Identifier: MIT
#pragma once

#include "platform/d3d/d3d9.h"

namespace d3d {

// The display as the layer presents to it: the SDL video surface's size
// (the desktop's before a mode is set, 800 x 600 without SDL video), and
// always X8R8G8B8, the format the back buffers are drawn in; SDL's blit
// converts that to whatever depth the real display has.
D3DDISPLAYMODE currentDisplayMode();

}  // namespace d3d
