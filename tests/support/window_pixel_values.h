// SPDX-License-Identifier: MIT
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

// The pixel values a window holds on its server, row by row, as the server
// keeps them (in the visual's own format), and its size. Empty where the
// window cannot be read: gone, or not wholly on the screen.
std::vector<std::uint32_t> windowPixelValues(Display* display, Window window, int* width,
                                             int* height);
