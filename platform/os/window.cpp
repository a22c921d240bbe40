// SPDX-License-Identifier: MIT
// The window functions, on the one window SDL 1.2 opens.

#include <SDL.h>

#include "platform/os/call_record.h"
#include "platform/os/sdl_window_info.h"
#include "platform/os/window_state.h"

namespace {

constexpr int SW_HIDE = 0;

OsWindow& record() { return windowStateStore().window; }

// A handle stays valid while SDL's video mode is up and nobody destroyed it.
bool isLive(HWND window) {
    return window == &record() && !record().destroyed && SDL_GetVideoSurface() != nullptr;
}

}  // namespace

HWND GetActiveWindow() {
    recordPlatformCall("GetActiveWindow");
    if (SDL_GetVideoSurface() == nullptr) return nullptr;
    OsWindow& window = record();
    // A video mode set after DestroyWindow opened a new window.
    if (window.destroyed) window = OsWindow{};
    const SdlWindowInfo info = querySdlWindowInfo();
    window.x11Window = info.x11Window;
    window.x11Display = info.x11Display;
    return &window;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    if (!isLive(window) || rect == nullptr) return FALSE;
    const SDL_Surface* surface = SDL_GetVideoSurface();
    *rect = RECT{0, 0, surface->w, surface->h};
    return TRUE;
}

LONG SetWindowLongA(HWND window, int index, LONG value) {
    recordPlatformCall("SetWindowLongA %d %ld", index, static_cast<long>(value));
    if (!isLive(window) || index != GWL_USERDATA) return 0;
    const LONG previous = window->userData;
    window->userData = value;
    return previous;
}

LONG GetWindowLongA(HWND window, int index) {
    if (!isLive(window) || index != GWL_USERDATA) return 0;
    return window->userData;
}

BOOL ShowWindow(HWND window, int command) {
    recordPlatformCall("ShowWindow %d", command);
    if (!isLive(window)) return FALSE;
    const bool wasVisible = window->visible;
    window->visible = command != SW_HIDE;
    window->lastShowCommand = command;
    return wasVisible ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window) {
    recordPlatformCall("UpdateWindow");
    if (!isLive(window)) return FALSE;
    ++window->updateCount;
    return TRUE;
}

BOOL DestroyWindow(HWND window) {
    recordPlatformCall("DestroyWindow");
    if (!isLive(window)) return FALSE;
    // The window is SDL's: closing its video subsystem is what destroys it.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    window->destroyed = true;
    window->visible = false;
    return TRUE;
}
