// SPDX-License-Identifier: MIT
#pragma once

// The process entry (main, in place of WinMain) and what it does before the
// program's own entry function.

#include <SDL.h>
#include <stdlib.h>

// The program's own entry function: main's arguments, returns the exit status.
int appMain(int argc, const char* const* argv);

// SDL 1.2 here runs on SDL2, which shows the window's surface through an
// OpenGL renderer by default: on machines without a GPU that is software GL
// at many times the cost of SDL2's plain software path. Asks SDL2 for the
// software path, and Mesa's software GL for one thread where SDL must use
// it, unless the user set these; call before SDL_Init.
inline void preferSoftwarePresentation() {
    // Overwrite 0: a value from the user's environment wins.
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    // Under Wayland SDL2 has no software framebuffer, and sdl12-compat's flip
    // goes through OpenGL: without a GPU, Mesa's llvmpipe, whose thread per
    // core costs half as much again as the one drawing thread for the one
    // quad a frame.
    setenv("LP_NUM_THREADS", "0", 0);
}

// The video drivers SDL2 tries when the user names none: its own order but
// Wayland, whose library prints a line of its own when there is no Wayland
// session (it cannot find its runtime folder, say), ahead of the program's
// one line. The program draws to X11; SDL's Wayland path was only its
// fallback.
inline constexpr const char* kUnnamedVideoDrivers = "x11,kmsdrm,offscreen";

// sdl12-compat says it is 1.2.50 or later; classic SDL 1.2 (1.2.15) takes
// one driver's name, where a list names none, and never probes Wayland.
inline constexpr int kFirstCompatPatch = 50;

// Names kUnnamedVideoDrivers for SDL unless the user named a driver or runs
// a Wayland session, or SDL is classic 1.2 (linkedPatch: the patch level
// SDL says); call before SDL_Init.
inline void leaveWaylandUnprobed(int linkedPatch = SDL_Linked_Version()->patch) {
    const char* named = getenv("SDL_VIDEODRIVER");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    if ((named != nullptr && named[0] != '\0') || (wayland != nullptr && wayland[0] != '\0') ||
        linkedPatch < kFirstCompatPatch)
        return;
    setenv("SDL_VIDEODRIVER", kUnnamedVideoDrivers, 1);
}
