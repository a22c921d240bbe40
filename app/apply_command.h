// SPDX-License-Identifier: MIT
#pragma once

#include "app/commands.h"
#include "app/selection.h"
#include "gfx/camera.h"

enum class LoopControl { Continue, Quit };

// Applies one command to the selection, the camera, g_stiffnessScale, the
// selected particle or, for CMD_RESET, the whole body (resetLattice). Camera
// values and the stiffness scale have no bounds.
// Quit for CMD_QUIT, which changes nothing; every other command continues.
LoopControl applyCommand(Command command, Selection& selection, Camera& camera);
