// SPDX-License-Identifier: MIT
#pragma once

// What another client of the X server sees of a program's window: found by
// its caption, the caption itself, and its pixels read back. The end-to-end
// tests and the benchmarks that probe from outside both look through it.

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// An RGB picture read back from the X server, one 0xRRGGBB value a pixel.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The window's caption; empty when it has none or is gone.
std::string windowCaption(Display* display, Window window);

// A window whose caption starts with prefix and, where pid is given, whose
// _NET_WM_PID is pid: the root window and every window below it, looked at
// again until timeout.
std::optional<Window> findWindow(Display* display, const std::string& prefix,
                                 std::optional<pid_t> pid, std::chrono::milliseconds timeout);

// The window's pixels; an empty picture when it is gone or cannot be read.
Picture windowPicture(Display* display, Window window);
