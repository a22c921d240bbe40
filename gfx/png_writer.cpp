// SPDX-License-Identifier: MIT
#include "gfx/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/os/late_library.h"

namespace {

// The libpng functions the writer calls, each once: X(member, function).
#define VELMORA_PNG_FUNCTIONS(X)                    \
    X(createWriteStruct, png_create_write_struct)   \
    X(createInfoStruct, png_create_info_struct)     \
    X(destroyWriteStruct, png_destroy_write_struct) \
    X(setLongjmpFn, png_set_longjmp_fn)             \
    X(longJump, png_longjmp)                        \
    X(errorPointer, png_get_error_ptr)              \
    X(initIo, png_init_io)                          \
    X(setIhdr, png_set_IHDR)                        \
    X(writeInfo, png_write_info)                    \
    X(writeRow, png_write_row)                      \
    X(writeEnd, png_write_end)

// From the library opened at the first picture written (late_library.h):
// the program writes one only when asked for a screenshot.
struct PngLibrary {
    VELMORA_PNG_FUNCTIONS(VELMORA_LATE_POINTER)
};

struct OpenedPng {
    std::optional<PngLibrary> library;
    std::string why;  // when it cannot be had
};

OpenedPng openPngLibrary() {
    // The ABI the writer is compiled against: libpng 1.6.
    LateLibrary late("libpng16.so.16");
    PngLibrary table;
    VELMORA_PNG_FUNCTIONS(VELMORA_LATE_BIND)
    OpenedPng opened;
    if (late.complete(&opened.why)) opened.library = table;
    return opened;
}

const OpenedPng& pngLibrary() {
    static const OpenedPng opened = openPngLibrary();
    return opened;
}

// libpng's own handlers would print to stderr: its reason is kept for the
// caller to say instead.
[[noreturn]] void keepReason(png_structp png, png_const_charp message) {
    const PngLibrary& lib = *pngLibrary().library;
    *static_cast<std::string*>(lib.errorPointer(png)) = message;
    lib.longJump(png, 1);
    std::abort();  // png_longjmp never returns; a pointer's type cannot say so
}
void warnQuietly(png_structp, png_const_charp) {}

// The rows through libpng; false, with libpng's reason, when it gave up. The
// reason is the caller's: a local of this function would be indeterminate
// after the jump back.
bool encode(const PngLibrary& lib, std::FILE* file, int width, int height,
            const std::uint32_t* pixels, int pitchBytes, bool keepAlpha, std::string* reason) {
    png_structp png = lib.createWriteStruct(PNG_LIBPNG_VER_STRING, reason, keepReason, warnQuietly);
    png_infop info = png != nullptr ? lib.createInfoStruct(png) : nullptr;
    if (info == nullptr) {
        lib.destroyWriteStruct(&png, nullptr);
        *reason = "libpng cannot start a picture";
        return false;
    }
    const int channels = keepAlpha ? 4 : 3;
    std::vector<png_byte> row(static_cast<std::size_t>(width) * channels);
    // png_jmpbuf, spelled out for the function opened.
    if (setjmp(*lib.setLongjmpFn(png, longjmp, sizeof(jmp_buf))) != 0) {
        lib.destroyWriteStruct(&png, &info);
        return false;
    }
    lib.initIo(png, file);
    lib.setIhdr(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                keepAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    lib.writeInfo(png, info);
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
        lib.writeRow(png, row.data());
    }
    lib.writeEnd(png, nullptr);
    lib.destroyWriteStruct(&png, &info);
    return true;
}

}  // namespace

std::string writePng(const std::string& path, int width, int height, const std::uint32_t* pixels,
                     int pitchBytes, bool keepAlpha) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return std::strerror(errno);
    std::string why = writePng(file, width, height, pixels, pitchBytes, keepAlpha);
    if (std::fclose(file) != 0 && why.empty()) why = std::strerror(errno);
    return why;
}

std::string writePng(std::FILE* file, int width, int height, const std::uint32_t* pixels,
                     int pitchBytes, bool keepAlpha) {
    const OpenedPng& opened = pngLibrary();
    if (!opened.library) return opened.why;
    errno = 0;
    std::string reason;
    const bool encoded =
        encode(*opened.library, file, width, height, pixels, pitchBytes, keepAlpha, &reason);
    if (encoded && std::fflush(file) == 0 && std::ferror(file) == 0) return {};
    // A stream that failed says its errno (libpng's "Write Error" says less).
    if (errno != 0) return std::strerror(errno);
    return reason.empty() ? "the stream failed" : reason;
}
