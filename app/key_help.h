// SPDX-License-Identifier: MIT
#pragma once

#include <span>

#include "gfx/key_panel.h"

// The key table's words (key_table.h), row for row, for the key panel.
std::span<const KeyHelpRow> keyHelpRows();
