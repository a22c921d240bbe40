#pragma once

#include "app/commands.h"
#include "gfx/camera.h"

// The frame loop's selection: one particle and one spring, by index.
struct Selection {
    int selectedParticle = 0;  // stays in 0..63
    int selectedSpring = 0;    // stays in 0..springCount() - 1
};

enum class LoopControl { Continue, Quit };

// Applies one command to the selection, the camera, g_stiffnessScale or the
// selected particle. Camera values and the stiffness scale have no bounds.
// Quit for CMD_QUIT, which changes nothing; every other command continues.
LoopControl applyCommand(Command command, Selection& selection, Camera& camera);
