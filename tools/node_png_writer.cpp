// SPDX-License-Identifier: MIT
// writePng to a path under node, for the wasm32 tests: the image data
// deflated by node's zlib, the chunks and their CRCs written in JavaScript.
#include <emscripten.h>

#include "tools/png_writer.h"

namespace {

EM_JS(int, velmora_write_png,
      (const char* path, int width, int height, const void* pixels, int pitch, int keepAlpha), {
    const fs = require('fs');
    const zlib = require('zlib');
    const channels = keepAlpha ? 4 : 3;
    const stride = width * channels;
    const raw = Buffer.alloc(height * (stride + 1));
    for (let y = 0; y < height; ++y) {
        for (let x = 0; x < width; ++x) {
            const from = pixels + y * pitch + x * 4, to = y * (stride + 1) + 1 + x * channels;
            raw[to] = HEAPU8[from + 2];
            raw[to + 1] = HEAPU8[from + 1];
            raw[to + 2] = HEAPU8[from];
            if (keepAlpha) raw[to + 3] = HEAPU8[from + 3];
        }
    }
    const crcTable = new Int32Array(256);
    for (let n = 0; n < 256; ++n) {
        let c = n;
        for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        crcTable[n] = c;
    }
    const chunk = (kind, body) => {
        const out = Buffer.alloc(12 + body.length);
        out.writeUInt32BE(body.length, 0);
        out.write(kind, 4, 'latin1');
        body.copy(out, 8);
        let crc = -1;
        for (let i = 4; i < 8 + body.length; ++i) crc = crcTable[(crc ^ out[i]) & 255] ^ (crc >>> 8);
        out.writeUInt32BE((crc ^ -1) >>> 0, 8 + body.length);
        return out;
    };
    const header = Buffer.alloc(13);
    header.writeUInt32BE(width, 0);
    header.writeUInt32BE(height, 4);
    header[8] = 8;
    header[9] = keepAlpha ? 6 : 2;
    const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
    try {
        fs.writeFileSync(UTF8ToString(path), Buffer.concat([signature, chunk('IHDR', header),
            chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]));
        return 1;
    } catch (error) {
        return 0;
    }
});

}  // namespace

bool writePng(const std::string& path, int width, int height, const std::uint32_t* pixels,
              int pitchBytes, bool keepAlpha) {
    return velmora_write_png(path.c_str(), width, height, pixels, pitchBytes, keepAlpha ? 1 : 0) != 0;
}
