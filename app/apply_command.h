// SPDX-License-Identifier: MIT
#pragma once

#include "app/commands.h"
#include "app/frame_controls.h"
#include "app/selection.h"
#include "gfx/camera.h"

enum class LoopControl { Continue, Quit };

// Applies one command to the selection, the camera, g_stiffnessScale, the
// selected particle, the whole body (CMD_RESET: resetLattice) or the frame
// loop's controls. Every command ends the last frame's one-frame requests
// (the single step and the screenshot); a single step is only taken while
// paused. Camera values and the stiffness scale have no bounds.
// Quit for CMD_QUIT, which changes nothing else; every other command continues.
LoopControl applyCommand(Command command, Selection& selection, Camera& camera,
                         FrameControls& controls);

// The same for a caller that keeps no frame controls (a frame drawn alone):
// pause, the single step, the screenshot and the key panel change nothing.
LoopControl applyCommand(Command command, Selection& selection, Camera& camera);
