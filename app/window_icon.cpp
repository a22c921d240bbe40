// SPDX-License-Identifier: MIT
#include "app/window_icon.h"

#include <SDL.h>

#include <cstring>

#include "app/window_icon_pixels.h"

// Copies the built-in icon pixels into a temporary 32-bit surface, hands it to SDL and frees it.
void setWindowIcon() {
    SDL_Surface* icon = SDL_CreateRGBSurface(SDL_SWSURFACE, kWindowIconSize, kWindowIconSize, 32,
                                             0xFF0000, 0xFF00, 0xFF, 0);
    if (icon == nullptr) return;
    // Copied row by row, because a surface's pitch may be wider than the row's own pixels.
    for (int y = 0; y < kWindowIconSize; ++y) {
        std::memcpy(static_cast<char*>(icon->pixels) + y * icon->pitch,
                    kWindowIconPixels + y * kWindowIconSize,
                    kWindowIconSize * sizeof kWindowIconPixels[0]);
    }
    SDL_WM_SetIcon(icon, nullptr);
    SDL_FreeSurface(icon);
}
