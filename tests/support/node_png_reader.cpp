// SPDX-License-Identifier: MIT
// readPng under node, for the wasm32 tests: the file's chunks read in
// JavaScript and its image data inflated by node's zlib. It reads what the
// stored pictures are (8 bits a channel, RGB or RGBA, not interlaced) and
// refuses anything else.
#include <emscripten.h>

#include <cstdlib>

#include "tests/support/png_reader.h"

namespace {

// BGRA bytes (A8R8G8B8 words) in memory from malloc, or 0.
EM_JS(void*, velmora_read_png, (const char* path, int* width, int* height), {
    const fs = require('fs');
    const zlib = require('zlib');
    let file;
    try {
        file = fs.readFileSync(UTF8ToString(path));
    } catch (error) {
        return 0;
    }
    if (file.length < 8 || file.readUInt32BE(0) !== 0x89504e47 || file.readUInt32BE(4) !== 0x0d0a1a0a)
        return 0;
    let w = 0, h = 0, depth = 0, type = 0, interlace = 0;
    const data = [];
    for (let at = 8; at + 8 <= file.length;) {
        const length = file.readUInt32BE(at);
        const kind = file.toString('latin1', at + 4, at + 8);
        const body = file.subarray(at + 8, at + 8 + length);
        if (kind === 'IHDR') {
            w = body.readUInt32BE(0);
            h = body.readUInt32BE(4);
            depth = body[8];
            type = body[9];
            interlace = body[12];
        } else if (kind === 'IDAT') {
            data.push(body);
        } else if (kind === 'IEND') {
            break;
        }
        at += 12 + length;
    }
    const channels = type === 2 ? 3 : type === 6 ? 4 : 0;
    if (depth !== 8 || channels === 0 || interlace !== 0 || w === 0 || h === 0) return 0;
    let raw;
    try {
        raw = zlib.inflateSync(Buffer.concat(data));
    } catch (error) {
        return 0;
    }
    const stride = w * channels;
    if (raw.length !== h * (stride + 1)) return 0;
    const out = _malloc(w * h * 4);
    let previous = new Uint8Array(stride);
    let row = new Uint8Array(stride);
    for (let y = 0; y < h; ++y) {
        const filter = raw[y * (stride + 1)];
        const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        if (filter > 4) {
            _free(out);
            return 0;
        }
        for (let i = 0; i < stride; ++i) {
            const a = i >= channels ? row[i - channels] : 0;
            const b = previous[i];
            const c = i >= channels ? previous[i - channels] : 0;
            let predicted = 0;
            if (filter === 1) predicted = a;
            if (filter === 2) predicted = b;
            if (filter === 3) predicted = (a + b) >> 1;
            if (filter === 4) {
                const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
                predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            row[i] = (line[i] + predicted) & 255;
        }
        for (let x = 0; x < w; ++x) {
            const to = out + (y * w + x) * 4, from = x * channels;
            HEAPU8[to] = row[from + 2];
            HEAPU8[to + 1] = row[from + 1];
            HEAPU8[to + 2] = row[from];
            HEAPU8[to + 3] = channels === 4 ? row[from + 3] : 255;
        }
        [previous, row] = [row, previous];
    }
    HEAP32[width >> 2] = w;
    HEAP32[height >> 2] = h;
    return out;
});

}  // namespace

bool readPng(const std::string& path, PngImage& image) {
    int width = 0, height = 0;
    auto* pixels = static_cast<std::uint32_t*>(velmora_read_png(path.c_str(), &width, &height));
    if (pixels == nullptr) return false;
    image.width = width;
    image.height = height;
    image.pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * height);
    std::free(pixels);
    return true;
}
