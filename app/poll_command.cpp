// SPDX-License-Identifier: MIT
#include "app/poll_command.h"

#include <SDL.h>

#include "app/key_table.h"

namespace {

Command commandForKey(SDLKey key) {
    for (const KeyRow& row : keyTable()) {
        for (const KeyBinding& binding : row.bindings) {
            if (binding.command != CMD_NONE && binding.key == key) return binding.command;
        }
    }
    return CMD_NONE;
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
