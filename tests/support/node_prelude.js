// SPDX-License-Identifier: MIT
// What the wasm32 test programs need of node before emscripten's code runs.
//
// emscripten 3.1.6 loads the .wasm with fetch wherever fetch exists, which
// node 18 and later have but cannot use for a file path: without it, the
// file is read from disk.
if (typeof process === 'object') delete globalThis.fetch;

// Under node, the canvas of a page that is not there: enough for SDL's
// JavaScript to set a video mode on it (size, a 2D context, listeners), so
// that the in-process tests make their window and device as the page does.
// Frames put on it go nowhere.
if (typeof document === 'undefined') {
  const nothing = () => {};
  globalThis.document = { addEventListener: nothing, removeEventListener: nothing };
  globalThis.ImageData = function (data, width, height) { Object.assign(this, { data, width, height }); };
  const context = {
    createImageData: (width, height) => ({ width, height, data: new Uint8ClampedArray(width * height * 4) }),
    getImageData: (x, y, width, height) => ({ width, height, data: new Uint8ClampedArray(width * height * 4) }),
    putImageData: nothing,
  };
  Module['canvas'] = {
    width: 0, height: 0, style: { setProperty: nothing, removeProperty: nothing },
    addEventListener: nothing, removeEventListener: nothing,
    getContext: () => context,
    getBoundingClientRect: () => ({ left: 0, top: 0, width: 0, height: 0 }),
  };
  // Set once emscripten has decided that it runs under node, not on a page.
  Module['preRun'] = [() => {
    globalThis.window = { addEventListener: nothing, removeEventListener: nothing };
  }];
}
