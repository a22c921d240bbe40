// SPDX-License-Identifier: MIT
#pragma once

#include <span>

#include "gfx/key_panel.h"

// The key table as the user reads it (README's, row for row), for the key panel.
std::span<const KeyHelpRow> keyHelpRows();
