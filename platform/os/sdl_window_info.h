// SPDX-License-Identifier: MIT
#pragma once

// The X11 side of SDL's window, where the video driver has one. Keeps Xlib's
// headers out of everything else.

struct SdlWindowInfo {
    unsigned long x11Window = 0;
    void* x11Display = nullptr;
};

// Zeros while no video mode is set or under a driver without X11 (dummy).
SdlWindowInfo querySdlWindowInfo();

// Moves the pointer to a point of the X11 screen SDL's window is on; false
// where there is no X11 display.
bool warpPointerOnScreen(int x, int y);
