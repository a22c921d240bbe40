// SPDX-License-Identifier: MIT
#pragma once

// A private headless sway for a test, as the private Xvfb is for the X11
// tests: no GPU (pixman), no input devices, no XWayland, one output
// HEADLESS-1 of 1024 x 768, every window floating at its own size, without
// borders. It lives in a runtime folder of its own, which holds its Wayland
// and IPC sockets; ending it removes the folder. It refuses to run as root,
// so under root it runs as nobody (the folder is made theirs), set to end
// when the test process does.

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/child_process.h"

class SwayCompositor {
public:
    SwayCompositor();
    ~SwayCompositor();
    SwayCompositor(const SwayCompositor&) = delete;
    SwayCompositor& operator=(const SwayCompositor&) = delete;

    // Empty until the output is up; then what WAYLAND_DISPLAY names.
    const std::string& display() const { return display_; }
    const std::string& runtimeFolder() const { return folder_; }
    pid_t pid() const { return process_ ? process_->pid() : -1; }
    // What it printed: why it did not start.
    std::string output() const { return process_ ? process_->standardError() : ""; }
    // The settings a client of this compositor needs (its runtime folder,
    // display and IPC socket).
    std::vector<std::string> clientEnv() const;

    // Commands as `swaymsg` takes them; false unless every one succeeded.
    bool command(const std::string& commands);
    nlohmann::json tree();
    nlohmann::json outputs();

    // SIGTERM, SIGKILL after a grace time; then the folder goes.
    void end();

private:
    nlohmann::json request(std::uint32_t type, const std::string& payload);
    bool waitForOutput(std::chrono::milliseconds timeout);

    std::string folder_;
    std::string display_;
    std::string ipcSocket_;
    std::unique_ptr<ChildProcess> process_;
};
