// SPDX-License-Identifier: MIT
#pragma once

// The Win32 window, cursor and module functions the system calls, in place
// of the real ones: the window is the one SDL opened. Each keeps what it did
// observable for tests (see window_state.h).

#include "platform/win_types.h"

using WNDPROC = LONG (*)(HWND, UINT, std::uintptr_t, std::intptr_t);

inline constexpr UINT CS_CLASSDC = 0x0040;
inline constexpr int SW_SHOWDEFAULT = 10;
inline constexpr int GWL_USERDATA = -21;

struct WNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    void* hIcon;
    void* hCursor;
    void* hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    void* hIconSm;
};

LONG DefWindowProcA(HWND window, UINT message, std::uintptr_t wParam, std::intptr_t lParam);

// The handle of the program's own module when name is null.
HINSTANCE GetModuleHandleA(LPCSTR name);
// Returns a non-zero class atom, or 0 when the name is taken or missing.
WORD RegisterClassExA(const WNDCLASSEXA* windowClass);
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);

// The SDL window while a video mode is set, otherwise null.
HWND GetActiveWindow();
// Client area in pixels: (0, 0, width, height) of the window.
BOOL GetClientRect(HWND window, RECT* rect);
// Returns the previous value.
LONG SetWindowLongA(HWND window, int index, LONG value);
LONG GetWindowLongA(HWND window, int index);
// Returns the new display count; the cursor shows while it is 0 or more.
int ShowCursor(BOOL show);
// Screen coordinates, not window coordinates.
BOOL SetCursorPos(int x, int y);
BOOL ShowWindow(HWND window, int command);
BOOL UpdateWindow(HWND window);
BOOL DestroyWindow(HWND window);
