// SPDX-License-Identifier: MIT
// readPng under node, for the wasm32 tests: png_decode.cjs, node's zlib
// underneath, in place of libpng.
#include <emscripten.h>

#include <cstdlib>

#include "tests/support/png_reader.h"

namespace {

// BGRA bytes (A8R8G8B8 words) in memory from malloc, or 0.
EM_JS(void*, velmora_read_png, (const char* decoder, const char* path, int* width, int* height), {
    let image = null;
    try {
        image = require(UTF8ToString(decoder))(require('fs').readFileSync(UTF8ToString(path)));
    } catch (error) {
        return 0;
    }
    if (image == null) return 0;
    const pixels = _malloc(image.bgra.length);
    HEAPU8.set(image.bgra, pixels);
    HEAP32[width >> 2] = image.width;
    HEAP32[height >> 2] = image.height;
    return pixels;
});

}  // namespace

bool readPng(const std::string& path, PngImage& image) {
    int width = 0, height = 0;
    auto* pixels = static_cast<std::uint32_t*>(
        velmora_read_png(VELMORA_PNG_DECODER, path.c_str(), &width, &height));
    if (pixels == nullptr) return false;
    image.width = width;
    image.height = height;
    image.pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * height);
    std::free(pixels);
    return true;
}
