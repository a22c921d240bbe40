// SPDX-License-Identifier: MIT
#pragma once

// The program's connection to a Wayland compositor, where SDL's Wayland
// driver made one. SDL2 reports the compositor hanging up as a quit request,
// the same event as the close button, so the program asks here which it was.

#include <string>

// True when SDL's video driver is its Wayland one.
bool sdlDrivesWayland();

// The display as the user named it: WAYLAND_DISPLAY, else libwayland's
// default, wayland-0.
std::string waylandDisplayName();

// True when the video driver is SDL's Wayland one and the compositor has
// closed its end of the program's connection (it ended, or dropped the
// client). False under any other driver, or where the connection is not
// a socket of the named display's (a socket handed over in WAYLAND_SOCKET).
bool waylandConnectionLost();
