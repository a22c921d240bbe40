// SPDX-License-Identifier: MIT
#include "app/frame_controls.h"

#include <gtest/gtest.h>

#include "app/apply_command.h"
#include "app/frame_rate.h"

namespace {

// What the frame loop keeps, and its commands applied as it applies them.
struct Loop {
    void apply(Command command) {
        ASSERT_EQ(applyCommand(command, selection, camera, controls), LoopControl::Continue);
    }

    Selection selection;
    Camera camera;
    FrameControls controls;
};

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
    Loop loop;
    const FrameControls& controls = loop.controls;
    int frame = 0;
    for (const Frame& f : frames) {
        loop.apply(f.command);
        SCOPED_TRACE(::testing::Message() << "frame " << frame++ << ", command " << f.command);
        EXPECT_EQ(controls.paused, f.paused);
        EXPECT_EQ(controls.stepOnce, f.stepOnce);
        EXPECT_EQ(controls.stepsThisFrame(), f.steps);
        EXPECT_EQ(controls.keyPanelShown, f.panel);
        EXPECT_EQ(controls.screenshotWanted, f.screenshot);
    }
}

TEST(FrameControls, CaptionSaysPausedAfterTheRateAndIsTheRatesOtherwise) {
    Loop loop;
    for (double rate : {0.0, 60.0, 59.9987, 0.000277778, 1e300}) {
        EXPECT_EQ(frameCaption(rate, loop.controls.paused), frameCaption(rate, false));
        loop.apply(CMD_TOGGLE_PAUSE);
        EXPECT_EQ(frameCaption(rate, loop.controls.paused),
                  frameCaption(rate, false) + " (paused)");
        loop.apply(CMD_TOGGLE_PAUSE);
    }
    EXPECT_EQ(frameCaption(60.0, true), "FPS: 60 (paused)");
    EXPECT_EQ(frameCaption(60.0, false), "FPS: 60");
}

}  // namespace
