// SPDX-License-Identifier: MIT
#pragma once

// What the outside probes share: a connection to the X server, a program's
// window found by its caption, its damage reported as it happens, and its
// pixels read back, all as another client on the user's display sees them
// (the window itself through tests/support/x_window.h, as the tests see it).

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <cstdint>
#include <optional>
#include <string>

#include "tests/support/x_window.h"

struct DotPlace {
    int pixels = 0;  // white pixels; none when the dot is hidden
    double x = 0, y = 0;
};

class WindowWatch {
public:
    // Connects to $DISPLAY; exits with a message when it cannot.
    WindowWatch();
    ~WindowWatch();
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    Display* display() const { return display_; }
    int damageEventBase() const { return damageEvent_; }

    // A window whose caption starts with prefix, waiting up to timeoutMs for it.
    std::optional<Window> find(const std::string& prefix, int timeoutMs);
    // Reports each change of the window's pixels from now on (and no
    // longer those of the window watched before).
    void watch(Window window);
    // The next change's arrival, CLOCK_MONOTONIC ns, and the server's time
    // of it in ms; nullopt after timeoutMs without one.
    struct Change {
        std::int64_t receivedNs;
        unsigned long serverMs;
    };
    std::optional<Change> nextDamage(int timeoutMs);
    // Drops the changes reported so far.
    void drain();

    // The watched window's pixels; empty when it cannot be read.
    Picture capture() const { return windowPicture(display_, window_); }
    // Where the white pixels of the window are.
    DotPlace whiteDot();

private:
    Display* display_ = nullptr;
    Window window_ = 0;
    ::Damage damage_ = 0;
    int damageEvent_ = 0;
};

std::int64_t nowNs();
