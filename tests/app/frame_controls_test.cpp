// SPDX-License-Identifier: MIT
#include "app/frame_controls.h"

#include <gtest/gtest.h>

#include "app/frame_rate.h"

namespace {

// Feeds a fixed run of commands, one per frame, to a single FrameControls and compares its visible
// state after each one, then checks what the pause flag does to the caption. Pause and the key
// panel carry over from frame to frame until toggled again. A single step or a screenshot request
// lasts only for the frame that asked for it.
TEST(FrameControls, PauseStepPanelAndScreenshotOverASequenceOfFrames) {
    struct Frame {
        Command command;
        bool paused, stepOnce, steps, panel, screenshot;
    } const frames[] = {
        {CMD_NONE, false, false, true, false, false},
        {CMD_STEP_ONCE, false, false, true, false, false},  // running: nothing
        {CMD_TOGGLE_PAUSE, true, false, false, false, false},
        {CMD_NONE, true, false, false, false, false},
        {CMD_STEP_ONCE, true, true, true, false, false},
        {CMD_NONE, true, false, false, false, false},  // one step only
        {CMD_NEXT_PARTICLE, true, false, false, false, false},
        {CMD_TOGGLE_KEY_PANEL, true, false, false, true, false},
        {CMD_SCREENSHOT, true, false, false, true, true},
        {CMD_NONE, true, false, false, true, false},  // one picture only
        {CMD_STEP_ONCE, true, true, true, true, false},
        {CMD_STEP_ONCE, true, true, true, true, false},
        {CMD_TOGGLE_PAUSE, false, false, true, true, false},
        {CMD_TOGGLE_KEY_PANEL, false, false, true, false, false},
        {CMD_SCREENSHOT, false, false, true, false, true},
    };
    // One object lives through the whole table, so a row inserted or moved changes what the later
    // rows must expect.
    FrameControls controls;
    int frame = 0;
    for (const Frame& f : frames) {
        // This runs for CMD_NONE too: the rows after a step or a screenshot expect the one-frame
        // flags to have dropped back to false.
        applyFrameCommand(f.command, controls);
        SCOPED_TRACE(::testing::Message() << "frame " << frame++ << ", command " << f.command);
        EXPECT_EQ(controls.paused, f.paused);
        EXPECT_EQ(controls.stepOnce, f.stepOnce);
        EXPECT_EQ(controls.stepsThisFrame(), f.steps);
        EXPECT_EQ(controls.keyPanelShown, f.panel);
        EXPECT_EQ(controls.screenshotWanted, f.screenshot);
    }
}

TEST(FrameControls, CaptionSaysPausedAfterTheRateAndIsTheRatesOtherwise) {
    FrameControls controls;
    for (double rate : {0.0, 60.0, 59.9987, 0.000277778, 1e300}) {
        controls.paused = false;
        EXPECT_EQ(frameCaption(rate, controls), frameRateCaption(rate));
        controls.paused = true;
        EXPECT_EQ(frameCaption(rate, controls), frameRateCaption(rate) + " (paused)");
    }
    // The last pass of the loop above left controls paused, hence the suffix.
    EXPECT_EQ(frameCaption(60.0, controls), "FPS: 60 (paused)");
}

}  // namespace
