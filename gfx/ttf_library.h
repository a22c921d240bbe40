// SPDX-License-Identifier: MIT
#pragma once

#include <SDL_ttf.h>

#include <optional>
#include <string>

// The SDL_ttf functions the key panel draws with, from the library opened
// (late_library.h) at the panel's first drawing: most runs never show it,
// and SDL_ttf would bring FreeType and its own libraries to every start.
struct TtfLibrary {
    decltype(&TTF_Init) init = nullptr;
    decltype(&TTF_Quit) quit = nullptr;
    decltype(&TTF_OpenFont) openFont = nullptr;
    decltype(&TTF_CloseFont) closeFont = nullptr;
    decltype(&TTF_FontLineSkip) fontLineSkip = nullptr;
    decltype(&TTF_SizeUTF8) sizeUtf8 = nullptr;
    decltype(&TTF_RenderUTF8_Blended) renderUtf8Blended = nullptr;
};

// The library of that soname with every function above, or none, with why
// in *why, when it cannot be opened or lacks one. A library opened stays
// loaded for the rest of the run.
std::optional<TtfLibrary> openTtfLibrary(const char* soname, std::string* why);

// SDL_ttf's, opened on the first call; null, with why, when it cannot be had.
const TtfLibrary* ttfLibrary(std::string* why);
