// SPDX-License-Identifier: MIT
#pragma once

#include "app/selection.h"

// One frame's picture from the stores, up to and including EndScene: the
// grid, every spring and every particle, the selected ones in their own
// colours.
void drawScene(const Selection& selection);
