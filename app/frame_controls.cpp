// SPDX-License-Identifier: MIT
#include "app/frame_controls.h"

#include "app/frame_rate.h"

// Turns each frame's command into the loop's switches, and those into the caption.
void applyFrameCommand(Command command, FrameControls& controls) {
    // Assigned on every call rather than only set, so both requests lapse by themselves at the
    // next command, CMD_NONE included.
    controls.stepOnce = command == CMD_STEP_ONCE && controls.paused;
    controls.screenshotWanted = command == CMD_SCREENSHOT;
    if (command == CMD_TOGGLE_PAUSE) controls.paused = !controls.paused;
    if (command == CMD_TOGGLE_KEY_PANEL) controls.keyPanelShown = !controls.keyPanelShown;
}

std::string frameCaption(double rate, const FrameControls& controls) {
    std::string caption = frameRateCaption(rate);
    if (controls.paused) caption += " (paused)";
    return caption;
}
