// SPDX-License-Identifier: MIT
#include "app/poll_command.h"

#include <SDL.h>

#include <algorithm>
#include <iterator>

namespace {

// Translates SDL events into commands through a constant key table, at most one command per call.
// Further presses wait in SDL's queue, so a burst of keys is spread over the following frames.
struct KeyBinding {
    SDLKey key;
    Command command;
};

// Letters are SDL's lower-case symbols, which it reports with or without
// Shift; the keypad keys are symbols of their own.
constexpr KeyBinding kKeyTable[] = {
    {SDLK_ESCAPE, CMD_QUIT},
    {SDLK_SPACE, CMD_TOGGLE_CORNER},
    {SDLK_MINUS, CMD_STIFFNESS_DOWN},
    {SDLK_1, CMD_NEXT_PARTICLE},
    {SDLK_2, CMD_PREV_PARTICLE},
    {SDLK_3, CMD_TOGGLE_PIN},
    {SDLK_4, CMD_NEXT_SPRING},
    {SDLK_5, CMD_PREV_SPRING},
    {SDLK_EQUALS, CMD_STIFFNESS_UP},
    {SDLK_a, CMD_ZOOM_IN},
    {SDLK_d, CMD_AZIMUTH_PLUS},
    {SDLK_q, CMD_ZOOM_OUT},
    {SDLK_s, CMD_AZIMUTH_MINUS},
    {SDLK_KP0, CMD_AZIMUTH_MINUS},
    {SDLK_KP2, CMD_TARGET_X_PLUS},
    {SDLK_KP4, CMD_TARGET_Z_MINUS},
    {SDLK_KP6, CMD_TARGET_Z_PLUS},
    {SDLK_KP8, CMD_TARGET_X_MINUS},
    {SDLK_KP_PERIOD, CMD_AZIMUTH_PLUS},
    {SDLK_KP_MINUS, CMD_ZOOM_OUT},
    {SDLK_KP_PLUS, CMD_ZOOM_IN},
    {SDLK_UP, CMD_PUSH_Y_PLUS},
    {SDLK_DOWN, CMD_PUSH_Y_MINUS},
    {SDLK_RIGHT, CMD_PUSH_Z_PLUS},
    {SDLK_LEFT, CMD_PUSH_Z_MINUS},
    {SDLK_PAGEUP, CMD_PUSH_X_MINUS},
    {SDLK_PAGEDOWN, CMD_PUSH_X_PLUS},
    {SDLK_r, CMD_RESET},
    {SDLK_p, CMD_TOGGLE_PAUSE},
    {SDLK_o, CMD_STEP_ONCE},
    {SDLK_F12, CMD_SCREENSHOT},
    {SDLK_F1, CMD_TOGGLE_KEY_PANEL},
};

// A linear search in which the first matching row wins, so a key listed twice would only give its
// first command. Two keys may share a command, as s and keypad 0 do.
Command commandForKey(SDLKey key) {
    const auto found =
        std::find_if(std::begin(kKeyTable), std::end(kKeyTable),
                     [key](const KeyBinding& binding) { return binding.key == key; });
    return found == std::end(kKeyTable) ? CMD_NONE : found->command;
}

}  // namespace

Command pollCommand() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        // A close request takes its turn in the queue: key commands ahead of it are returned
        // first, one per call.
        if (event.type == SDL_QUIT) return CMD_QUIT;
        if (event.type != SDL_KEYDOWN) continue;
        const Command command = commandForKey(event.key.keysym.sym);
        // An unbound key does not end the search. With x, 1 and 2 queued, the first call drops x
        // and returns CMD_NEXT_PARTICLE, the second CMD_PREV_PARTICLE.
        if (command != CMD_NONE) return command;
    }
    return CMD_NONE;
}
