// SPDX-License-Identifier: MIT
#include "tools/png_writer.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace {

// libpng's own handlers would print to stderr; the caller reports instead.
[[noreturn]] void failQuietly(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void warnQuietly(png_structp, png_const_charp) {}

}  // namespace

bool writePng(const std::string& path, int width, int height, const std::uint32_t* pixels,
              int pitchBytes, bool keepAlpha) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = writePng(file, width, height, pixels, pitchBytes, keepAlpha);
    // fclose stands first so that the file is closed even when the writing failed; its own failure
    // makes the result false too.
    return std::fclose(file) == 0 && written;
}

bool writePng(std::FILE* file, int width, int height, const std::uint32_t* pixels, int pitchBytes,
              bool keepAlpha) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, failQuietly, warnQuietly);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    const int channels = keepAlpha ? 4 : 3;
    std::vector<png_byte> row(static_cast<std::size_t>(width) * channels);
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 keepAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const auto* source = reinterpret_cast<const std::uint32_t*>(
            reinterpret_cast<const char*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitchBytes);
        for (int x = 0; x < width; ++x) {
            png_byte* out = &row[static_cast<std::size_t>(x) * channels];
            out[0] = static_cast<png_byte>(source[x] >> 16);
            out[1] = static_cast<png_byte>(source[x] >> 8);
            out[2] = static_cast<png_byte>(source[x]);
            if (keepAlpha) out[3] = static_cast<png_byte>(source[x] >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fflush(file) == 0 && std::ferror(file) == 0;
}
