// SPDX-License-Identifier: MIT
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/child_process.h"
#include "tests/support/x_window.h"
#include "tests/support/xvfb_server.h"

// The X server of one test, and what a person does on it: find a window by
// its caption, type keys, look at the window, press its close button.
//
// The server is a private Xvfb that picks its own free display number
// (-displayfd) and is ended with the fixture; with VELMORA_E2E_DISPLAY set
// (say ":5"), the test uses that server instead, for watching a test on a
// server of one's own. Either way the test talks only to that server.
// Should the connection break, the test's children and server are ended
// before the test process exits.
class XDisplay {
public:
    XDisplay();
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    const std::string& name() const { return name_; }
    // The Xvfb this fixture started, or -1 for a server named from outside.
    pid_t serverPid() const { return server_ ? server_->pid() : -1; }
    // Ends the fixture's own server, after closing the test's connection to
    // it; nothing else may be asked of the display afterwards.
    void endServer();

    // The top-level window of process pid whose caption starts with prefix.
    std::optional<Window> findWindow(pid_t pid, const std::string& prefix,
                                     std::chrono::milliseconds timeout);
    std::string caption(Window window);
    // Gives the window the keyboard, so that no key is lost to the root.
    void focus(Window window);
    // By keycode, with Shift held around it when asked.
    void pressKey(unsigned long keysym, bool withShift = false);
    // Throws when the window cannot be read.
    Picture capture(Window window);
    void requestClose(Window window);
    void pointer(int* x, int* y);

private:
    void startServer();
    KeyCode keycode(unsigned long keysym);

    std::string name_;
    std::unique_ptr<XvfbServer> server_;
    Display* display_ = nullptr;
};
