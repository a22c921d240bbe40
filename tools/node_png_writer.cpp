// SPDX-License-Identifier: MIT
// writePng to a path under node, for the wasm32 tests: png_encode.cjs, node's
// zlib underneath, in place of libpng.
#include <emscripten.h>

#include "gfx/png_writer.h"

namespace {

EM_JS(int, velmora_write_png,
      (const char* encoder, const char* path, int width, int height, const void* pixels, int pitch,
       int keepAlpha),
      {
          try {
              const bytes = HEAPU8.subarray(pixels, pixels + height * pitch);
              const file = require(UTF8ToString(encoder))(width, height, bytes, pitch, keepAlpha);
              require('fs').writeFileSync(UTF8ToString(path), file);
              return 0;
          } catch (error) {
              return 1;
          }
      });

}  // namespace

std::string writePng(const std::string& path, int width, int height, const std::uint32_t* pixels,
                     int pitchBytes, bool keepAlpha) {
    const bool failed = velmora_write_png(VELMORA_PNG_ENCODER, path.c_str(), width, height, pixels,
                                          pitchBytes, keepAlpha ? 1 : 0) != 0;
    return failed ? "node could not write the file" : "";
}
