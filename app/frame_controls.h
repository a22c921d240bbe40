// SPDX-License-Identifier: MIT
#pragma once

// The frame loop's own switches, which applyCommand sets: pause, the single
// step, the key panel and the screenshot. The step and the screenshot are
// asked for one frame only.
struct FrameControls {
    bool paused = false;
    bool stepOnce = false;  // this frame steps although paused
    bool keyPanelShown = false;
    bool screenshotWanted = false;  // this frame is saved

    bool stepsThisFrame() const { return !paused || stepOnce; }
};
