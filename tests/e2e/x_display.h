#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"

// An RGB picture read back from the X server, one 0xRRGGBB value a pixel.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// A private Xvfb server for one test, and what a person does on it: find a
// window by its caption, type keys, look at the window, press its close
// button.
class XDisplay {
public:
    XDisplay();
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    const std::string& name() const { return name_; }

    // The top-level window whose caption starts with prefix.
    std::optional<Window> findWindow(const std::string& prefix, std::chrono::milliseconds timeout);
    std::string caption(Window window);
    void pressKey(unsigned long keysym);
    Picture capture(Window window);
    void requestClose(Window window);
    void pointer(int* x, int* y);

private:
    std::optional<Window> search(Window under, const std::string& prefix);

    std::string name_;
    std::unique_ptr<ChildProcess> server_;
    Display* display_ = nullptr;
};
