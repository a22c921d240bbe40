// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <string>

#include "platform/d3d/d3dx9.h"

// Effects by name. Looking a name up inserts a null handle when it is
// missing. The map holds no reference: whoever fills it releases the effects.
using EffectMap = std::map<std::string, ID3DXEffect*>;
