// SPDX-License-Identifier: MIT
#include "platform/os/sdl_window_info.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace {

#ifdef SDL_VIDEO_DRIVER_X11
// SDL_GetWMInfo answers 0 under drivers without window-manager information.
bool queryX11(SDL_SysWMinfo& info) {
    if (SDL_GetVideoSurface() == nullptr) return false;
    // SDL reads the version from the caller's struct to check its layout, so it must be filled in
    // before the query.
    SDL_VERSION(&info.version);
    // The subsystem is tested before the x11 member is read, because info is a union.
    return SDL_GetWMInfo(&info) == 1 && info.subsystem == SDL_SYSWM_X11 &&
           info.info.x11.display != nullptr;
}
#endif

}  // namespace

SdlWindowInfo querySdlWindowInfo() {
#ifdef SDL_VIDEO_DRIVER_X11
    SDL_SysWMinfo info{};
    if (queryX11(info)) return {info.info.x11.window, info.info.x11.display};
#endif
    return {};
}

bool warpPointerOnScreen(int x, int y) {
#ifdef SDL_VIDEO_DRIVER_X11
    SDL_SysWMinfo info{};
    if (!queryX11(info)) return false;
    Display* display = info.info.x11.display;
    // SDL may share the display connection with a thread of its own.
    if (info.info.x11.lock_func != nullptr) info.info.x11.lock_func();
    // With None as the source the move is unconditional; with the root window as destination, x
    // and y are screen coordinates.
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
    // Xlib only queues the warp; the flush sends it now.
    XFlush(display);
    if (info.info.x11.unlock_func != nullptr) info.info.x11.unlock_func();
    return true;
#else
    (void)x;
    (void)y;
    return false;
#endif
}
