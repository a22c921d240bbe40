// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "app/commands.h"

// The frame loop's own switches: pause, the single step, the key panel and
// the screenshot. The step and the screenshot are asked for one frame only.
struct FrameControls {
    bool paused = false;
    bool stepOnce = false;  // this frame steps although paused
    bool keyPanelShown = false;
    bool screenshotWanted = false;  // this frame is saved

    bool stepsThisFrame() const { return !paused || stepOnce; }
};

// Applies this frame's command to the controls; every other command leaves
// them as they were, apart from ending the last frame's one-frame requests.
// A single step is only taken while paused.
void applyFrameCommand(Command command, FrameControls& controls);

// The caption: the frame rate's, followed by " (paused)" while paused.
std::string frameCaption(double rate, const FrameControls& controls);
