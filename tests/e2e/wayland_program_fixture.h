// SPDX-License-Identifier: MIT
#pragma once

// The real program on the native Wayland path (SDL's Wayland driver) under
// the test's own headless sway, typed at (wtype) and looked at (grim, and
// sway's tree for the caption) as a person would. Waits are for what the
// program shows, as on X11.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/child_process.h"
#include "tests/e2e/sway_compositor.h"
#include "tests/e2e/x_display.h"

class WaylandProgramTest : public ::testing::Test {
protected:
    void SetUp() override;

    // extraEnv: NAME=value settings on top of the compositor's.
    void start(const std::vector<std::string>& extraEnv = {});
    // Once the program's window shows the scene, focused; fails the test if
    // it does not come.
    void waitForWindow(std::chrono::seconds timeout = std::chrono::seconds(30));
    // The program's window in sway's tree; null once it is gone.
    nlohmann::json windowNode();
    std::string caption();
    bool captionSaysPaused();
    void waitFrames(int frames);
    // The window's part of the output, at the output's scale.
    Picture capture();
    // X11 keysyms, typed by their names through a virtual keyboard.
    void pressKey(unsigned long keysym, bool withShift = false);
    void press(unsigned long keysym, bool withShift = false);
    // A command of sway's on the program's window, such as "kill".
    bool onWindow(const std::string& command);
    void expectExit(int status, std::chrono::seconds timeout = std::chrono::seconds(30));

    std::unique_ptr<SwayCompositor> sway_;
    std::unique_ptr<ChildProcess> program_;

private:
    // A client tool run to its end against the compositor: its standard
    // output, or nothing when it failed.
    std::optional<std::string> runTool(const std::string& program,
                                       const std::vector<std::string>& args);
};
