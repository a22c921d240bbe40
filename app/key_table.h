// SPDX-License-Identifier: MIT
#pragma once

#include <SDL.h>

#include <span>

#include "app/commands.h"

// A key symbol and the command its press gives. Letters are SDL's lower-case
// symbols, which it reports with or without Shift; the keypad keys are
// symbols of their own.
struct KeyBinding {
    SDLKey key = SDLK_UNKNOWN;
    Command command = CMD_NONE;
};

// One row of the key table: the keys as the user reads them, what they do,
// and the key symbols behind them (the rest {SDLK_UNKNOWN, CMD_NONE}). The
// key panel, --help, README's Keys table and the manual page's KEYS say
// these words; pollCommand reads the bindings.
struct KeyRow {
    const char* keys;
    const char* does;
    KeyBinding bindings[4];
};

std::span<const KeyRow> keyTable();
