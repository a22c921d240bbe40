// SPDX-License-Identifier: MIT
// A PNG encoder for node, for the wasm32 tests' frames: encodePng(width,
// height, bytes, pitch, keepAlpha) of BGRA rows pitch bytes apart gives the
// file's bytes (RGB, or RGBA with keepAlpha), deflated by node's zlib.
'use strict';
const zlib = require('zlib');

const crcTable = new Int32Array(256);
for (let n = 0; n < 256; ++n) {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  crcTable[n] = c;
}

function chunk(kind, body) {
  const out = Buffer.alloc(12 + body.length);
  out.writeUInt32BE(body.length, 0);
  out.write(kind, 4, 'latin1');
  body.copy(out, 8);
  let crc = -1;
  for (let i = 4; i < 8 + body.length; ++i) crc = crcTable[(crc ^ out[i]) & 255] ^ (crc >>> 8);
  out.writeUInt32BE((crc ^ -1) >>> 0, 8 + body.length);
  return out;
}

module.exports = function encodePng(width, height, bytes, pitch, keepAlpha) {
  const channels = keepAlpha ? 4 : 3;
  const stride = width * channels;
  const raw = Buffer.alloc(height * (stride + 1));
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const from = y * pitch + x * 4, to = y * (stride + 1) + 1 + x * channels;
      raw[to] = bytes[from + 2];
      raw[to + 1] = bytes[from + 1];
      raw[to + 2] = bytes[from];
      if (keepAlpha) raw[to + 3] = bytes[from + 3];
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = keepAlpha ? 6 : 2;
  const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  return Buffer.concat([signature, chunk('IHDR', header), chunk('IDAT', zlib.deflateSync(raw)),
                        chunk('IEND', Buffer.alloc(0))]);
};
