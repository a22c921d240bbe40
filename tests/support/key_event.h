// SPDX-License-Identifier: MIT
#pragma once

#include <SDL.h>

// A key event as SDL's queue gets it from the keyboard.
inline SDL_Event keyEvent(Uint8 type, SDLKey key, SDLMod modifiers = KMOD_NONE) {
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.mod = modifiers;
    return event;
}
