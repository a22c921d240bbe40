// SPDX-License-Identifier: MIT
#include "platform/present/web_presenter.h"

#include <emscripten.h>

#include <cstddef>

#include "platform/present/canvas_pixels.h"

namespace {

// The 2D context is the one SDL made for the canvas; the ImageData is a view
// of wasm memory, made again when memory grew.
EM_JS(void, velmora_put_canvas, (const void* rgba, int width, int height), {
    const canvas = Module['canvas'];
    if (!canvas) return;
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    canvas.getContext('2d').putImageData(new ImageData(bytes, width, height), 0, 0);
});

}  // namespace

namespace d3d {

WebPresenter::WebPresenter(int width, int height)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * height),
      canvasPixels_(pixels_.size()) {}

bool WebPresenter::show() {
    present::toCanvasPixels(pixels_.data(), width_, height_, width_ * 4, canvasPixels_.data());
    velmora_put_canvas(canvasPixels_.data(), width_, height_);
    return true;
}

}  // namespace d3d
