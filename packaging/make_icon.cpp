// SPDX-License-Identifier: MIT
// Writes the icons of packaging/icon_picture.h: ICON_FOLDER/velmora-SIZE.png
// for the desktop and the window icon's pixels as a C++ header, both kept in
// the repository so that a build runs nothing it built. Run by hand in the
// folder of the effect files, after a change to the picture (the
// velmora_icons target does it):
//
//     make_icon ICON_FOLDER WINDOW_ICON_HEADER

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "gfx/png_writer.h"
#include "packaging/icon_picture.h"

namespace {

// The size the window gets.
constexpr int kWindowIconSize = 32;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "make_icon: %s\n", what.c_str());
    std::exit(1);
}

// The window icon's pixels, as the program includes them.
void writeWindowIconHeader(const std::string& path, const std::vector<std::uint32_t>& icon) {
    std::ofstream out(path);
    out << "// SPDX-License-Identifier: MIT\n"
           "// Written by packaging/make_icon (cmake --build build --target velmora_icons);\n"
           "// do not edit. The "
        << kWindowIconSize << " x " << kWindowIconSize
        << " icon's pixels, X8R8G8B8 row after row.\n"
           "#pragma once\n\n#include <cstdint>\n\n// clang-format off\n"
           "inline constexpr int kWindowIconSize = "
        << kWindowIconSize
        << ";\n"
           "inline constexpr std::uint32_t kWindowIconPixels[kWindowIconSize * kWindowIconSize] = "
           "{\n";
    char word[16];
    for (std::size_t i = 0; i < icon.size(); ++i) {
        std::snprintf(word, sizeof word, "0x%06X,", static_cast<unsigned>(icon[i]));
        out << (i % 8 == 0 ? "    " : " ") << word << (i % 8 == 7 ? "\n" : "");
    }
    out << "};\n// clang-format on\n";
    if (!out.flush()) fail("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) fail("usage: make_icon ICON_FOLDER WINDOW_ICON_HEADER");
    try {
        const Frame frame = drawFirstFrame();
        for (const int size : kIconSizes) {
            const std::vector<std::uint32_t> icon = iconPicture(frame, size);
            const std::string path =
                std::string(argv[1]) + "/velmora-" + std::to_string(size) + ".png";
            const std::string why = writePng(path, size, size, icon.data(), size * 4);
            if (!why.empty()) fail("cannot write " + path + ": " + why);
            if (size == kWindowIconSize) writeWindowIconHeader(argv[2], icon);
        }
    } catch (const std::exception& error) {
        fail(error.what());
    }
    return 0;
}
