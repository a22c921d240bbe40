// SPDX-License-Identifier: MIT
// A PNG decoder for node, for what the tests compare: the stored pictures
// and the page's screenshots (8 bits a channel, RGB or RGBA, not
// interlaced); anything else is refused. decodePng(bytes) gives
// { width, height, bgra } (BGRA bytes: A8R8G8B8 words on a little-endian
// machine, opaque without alpha), or null.
'use strict';
const zlib = require('zlib');

function paeth(a, b, c) {
  const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

module.exports = function decodePng(file) {
  if (file.length < 8 || file.readUInt32BE(0) !== 0x89504e47 || file.readUInt32BE(4) !== 0x0d0a1a0a)
    return null;
  let width = 0, height = 0, depth = 0, type = 0, interlace = 0;
  const data = [];
  for (let at = 8; at + 8 <= file.length;) {
    const length = file.readUInt32BE(at);
    const kind = file.toString('latin1', at + 4, at + 8);
    const body = file.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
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
  if (depth !== 8 || channels === 0 || interlace !== 0 || width === 0 || height === 0) return null;
  let raw;
  try {
    raw = zlib.inflateSync(Buffer.concat(data));
  } catch (error) {
    return null;
  }
  const stride = width * channels;
  if (raw.length !== height * (stride + 1)) return null;
  const bgra = new Uint8Array(width * height * 4);
  let previous = new Uint8Array(stride);
  let row = new Uint8Array(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    if (filter > 4) return null;
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? row[i - channels] : 0;
      const b = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      const predicted = [0, a, b, (a + b) >> 1, paeth(a, b, c)][filter];
      row[i] = (line[i] + predicted) & 255;
    }
    for (let x = 0; x < width; ++x) {
      const to = (y * width + x) * 4, from = x * channels;
      bgra[to] = row[from + 2];
      bgra[to + 1] = row[from + 1];
      bgra[to + 2] = row[from];
      bgra[to + 3] = channels === 4 ? row[from + 3] : 255;
    }
    [previous, row] = [row, previous];
  }
  return { width, height, bgra };
};
