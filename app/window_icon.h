// SPDX-License-Identifier: MIT
#pragma once

// Gives the window the desktop icon's picture. SDL 1.2 takes the icon when it
// makes the window, so this comes after its video is initialised and before
// the video mode is set; without it (SDL cannot make the surface) the window
// simply has no icon.
void setWindowIcon();
