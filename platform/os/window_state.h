// SPDX-License-Identifier: MIT
#pragma once

// What the window stand-ins of windows.h have done, kept for tests to look at.

#include <string>
#include <vector>

#include "platform/os/windows.h"

// The program's own module; there is only one.
struct OsModule {};

// The one window SDL 1.2 can have: it exists while a video mode is set, until
// DestroyWindow closes SDL's video subsystem.
struct OsWindow {
    unsigned long x11Window = 0;  // 0 where the video driver has no X11 window
    void* x11Display = nullptr;   // the X11 Display*, null where there is none
    LONG userData = 0;
    bool visible = false;
    int lastShowCommand = -1;  // -1 until ShowWindow is called
    int updateCount = 0;
    bool destroyed = false;
};

struct RegisteredClass {
    std::string name;
    HINSTANCE instance = nullptr;
    UINT style = 0;
    WNDPROC windowProc = nullptr;
};

struct CursorState {
    int displayCount = 0;    // ShowCursor's count; the cursor shows while it is >= 0
    bool sdlHidden = false;  // SDL_ShowCursor(SDL_DISABLE) is in force
    bool placed = false;     // SetCursorPos has been called
    int x = 0;               // the last SetCursorPos point, screen coordinates
    int y = 0;
    bool warpedOnScreen = false;  // that point was warped to on an X11 root window
};

struct WindowState {
    OsWindow window;
    std::vector<RegisteredClass> classes;
    CursorState cursor;
};

// The stand-ins' shared record, which they write and tests read. It is never
// destroyed: g_graphics unregisters its class and destroys its window after
// every other global is gone.
inline WindowState& windowStateStore() {
    static WindowState* const state = new WindowState;
    return *state;
}

inline const WindowState& windowState() { return windowStateStore(); }
