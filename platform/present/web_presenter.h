// SPDX-License-Identifier: MIT
#pragma once

// Shows the back buffer on the page's canvas (Module.canvas, which SDL's
// video mode sized): the frame converted to the canvas's byte order in one
// pass and put with putImageData, in place of SDL's per-pixel copy in
// JavaScript. Under node, with no canvas, there is nothing to show.

#include <cstdint>
#include <vector>

namespace d3d {

class WebPresenter {
public:
    WebPresenter(int width, int height);
    WebPresenter(const WebPresenter&) = delete;
    WebPresenter& operator=(const WebPresenter&) = delete;

    // The back buffer: width * height X8R8G8B8 pixels, zero at first.
    std::uint32_t* pixels() { return pixels_.data(); }

    // Puts the frame on the canvas; true, as a canvas takes any frame.
    bool show();

    // The canvas keeps what it was shown.
    bool windowNeedsRepaint() { return false; }

private:
    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
    std::vector<std::uint32_t> canvasPixels_;
};

// The device's presenter in this build.
using WindowPresenter = WebPresenter;

}  // namespace d3d
