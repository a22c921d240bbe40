// SPDX-License-Identifier: MIT
#pragma once

#include <SDL_ttf.h>

#include <optional>
#include <string>

#include "platform/os/late_library.h"

// The SDL_ttf functions the key panel draws with, each once: X(member, function).
#define VELMORA_TTF_FUNCTIONS(X)      \
    X(init, TTF_Init)                 \
    X(quit, TTF_Quit)                 \
    X(openFont, TTF_OpenFont)         \
    X(closeFont, TTF_CloseFont)       \
    X(fontLineSkip, TTF_FontLineSkip) \
    X(sizeUtf8, TTF_SizeUTF8)         \
    X(renderUtf8Blended, TTF_RenderUTF8_Blended)

// From the library opened (late_library.h) at the panel's first drawing:
// most runs never show it, and SDL_ttf would bring FreeType and its own
// libraries to every start.
struct TtfLibrary {
    VELMORA_TTF_FUNCTIONS(VELMORA_LATE_POINTER)
};

// The library of that soname with every function above, or none, with why
// in *why, when it cannot be opened or lacks one. A library opened stays
// loaded for the rest of the run.
std::optional<TtfLibrary> openTtfLibrary(const char* soname, std::string* why);

// SDL_ttf's, opened on the first call; null, with why, when it cannot be had.
const TtfLibrary* ttfLibrary(std::string* why);
