// SPDX-License-Identifier: MIT
#pragma once

// The real program on the test's own X server, started, typed at and looked
// at as a person would. Waits are for what the program shows (a frame drawn,
// a caption set), not for set times, so a loaded machine makes a test slower
// but not wrong.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/child_process.h"
#include "tests/e2e/x_display.h"

class ProgramTest : public ::testing::Test {
protected:
    // extraEnv: NAME=value settings on top of the test's environment.
    void start(const std::string& workingDirectory = VELMORA_RUNTIME_DIR,
               const std::vector<std::string>& extraEnv = {},
               const std::vector<std::string>& args = {});
    // Memory errors and definite leaks of the program's own end it with 99.
    void startUnderValgrind();

    // The program's window once it shows the scene, and focused; fails the
    // test if it does not come.
    Window waitForWindow(std::chrono::seconds timeout = std::chrono::seconds(30));
    // Returns once the program has begun `frames` more frames: each sets the
    // caption anew.
    void waitFrames(int frames);
    // The median of the rates the captions of the next `frames` frames show.
    double medianFrameRate(int frames);
    // A key, then the frames the program needs to apply it and show the result.
    void press(unsigned long keysym, bool withShift = false);
    Picture capture() { return x_.capture(window_); }
    void expectExit(int status, std::chrono::seconds timeout = std::chrono::seconds(30));

    XDisplay x_;
    std::unique_ptr<ChildProcess> program_;
    Window window_ = 0;
};
