// SPDX-License-Identifier: MIT
#include "gfx/png_writer.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/os/late_library.h"

namespace {

// libpng's functions, from the library opened at the first picture written
// (late_library.h): the program writes one only when asked for a screenshot.
struct PngLibrary {
    decltype(&png_create_write_struct) createWriteStruct = nullptr;
    decltype(&png_create_info_struct) createInfoStruct = nullptr;
    decltype(&png_destroy_write_struct) destroyWriteStruct = nullptr;
    decltype(&png_set_longjmp_fn) setLongjmpFn = nullptr;
    decltype(&png_longjmp) longJump = nullptr;
    decltype(&png_init_io) initIo = nullptr;
    decltype(&png_set_IHDR) setIhdr = nullptr;
    decltype(&png_write_info) writeInfo = nullptr;
    decltype(&png_write_row) writeRow = nullptr;
    decltype(&png_write_end) writeEnd = nullptr;
};

std::optional<PngLibrary> openPngLibrary() {
    // The ABI the writer is compiled against: libpng 1.6.
    LateLibrary late("libpng16.so.16");
    PngLibrary library;
    late.bind(library.createWriteStruct, "png_create_write_struct");
    late.bind(library.createInfoStruct, "png_create_info_struct");
    late.bind(library.destroyWriteStruct, "png_destroy_write_struct");
    late.bind(library.setLongjmpFn, "png_set_longjmp_fn");
    late.bind(library.longJump, "png_longjmp");
    late.bind(library.initIo, "png_init_io");
    late.bind(library.setIhdr, "png_set_IHDR");
    late.bind(library.writeInfo, "png_write_info");
    late.bind(library.writeRow, "png_write_row");
    late.bind(library.writeEnd, "png_write_end");
    std::string why;  // the writer's callers say only that the picture was not written
    if (!late.complete(&why)) return std::nullopt;
    return library;
}

// Null when libpng cannot be had.
const PngLibrary* pngLibrary() {
    static const std::optional<PngLibrary> opened = openPngLibrary();
    return opened ? &*opened : nullptr;
}

// libpng's own handlers would print to stderr; the caller reports instead.
[[noreturn]] void failQuietly(png_structp png, png_const_charp) {
    pngLibrary()->longJump(png, 1);
    std::abort();  // png_longjmp never returns; a pointer's type cannot say so
}
void warnQuietly(png_structp, png_const_charp) {}

}  // namespace

bool writePng(const std::string& path, int width, int height, const std::uint32_t* pixels,
              int pitchBytes, bool keepAlpha) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = writePng(file, width, height, pixels, pitchBytes, keepAlpha);
    return std::fclose(file) == 0 && written;
}

bool writePng(std::FILE* file, int width, int height, const std::uint32_t* pixels, int pitchBytes,
              bool keepAlpha) {
    const PngLibrary* lib = pngLibrary();
    if (lib == nullptr) return false;
    png_structp png =
        lib->createWriteStruct(PNG_LIBPNG_VER_STRING, nullptr, failQuietly, warnQuietly);
    png_infop info = png != nullptr ? lib->createInfoStruct(png) : nullptr;
    if (info == nullptr) {
        lib->destroyWriteStruct(&png, nullptr);
        return false;
    }
    const int channels = keepAlpha ? 4 : 3;
    std::vector<png_byte> row(static_cast<std::size_t>(width) * channels);
    // png_jmpbuf, spelled out for the function opened.
    if (setjmp(*lib->setLongjmpFn(png, longjmp, sizeof(jmp_buf))) != 0) {
        lib->destroyWriteStruct(&png, &info);
        return false;
    }
    lib->initIo(png, file);
    lib->setIhdr(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 keepAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    lib->writeInfo(png, info);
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
        lib->writeRow(png, row.data());
    }
    lib->writeEnd(png, nullptr);
    lib->destroyWriteStruct(&png, &info);
    return std::fflush(file) == 0 && std::ferror(file) == 0;
}
