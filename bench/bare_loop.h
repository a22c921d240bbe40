// SPDX-License-Identifier: MIT
#pragma once

// What the bare SDL programs share: 60 Hz ticks on CLOCK_MONOTONIC, slept to
// with clock_nanosleep(TIMER_ABSTIME) as the program's retrace clock does,
// and the event queue emptied each frame as the program empties it.

#include <SDL.h>

#include <ctime>

inline constexpr long kNanosecondsPerTick = 1'000'000'000 / 60;

inline void advance(timespec& at) {
    at.tv_nsec += kNanosecondsPerTick;
    if (at.tv_nsec >= 1'000'000'000) {
        at.tv_nsec -= 1'000'000'000;
        ++at.tv_sec;
    }
}

inline bool quitRequested() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) return true;
    }
    return false;
}
