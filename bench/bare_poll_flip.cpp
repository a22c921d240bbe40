// SPDX-License-Identifier: MIT
// The bare SDL 1.2 program the program's key-to-screen latency is compared
// with: right after each 60 Hz wake-up it polls, fills, draws a white dot
// and flips; '1' moves the dot to its next place, as it moves the program's
// selection.

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "bare_loop.h"

namespace {

constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;
constexpr int kPlaces = 8;

// False once the window is closed.
bool poll(int& place) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) return false;
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_1) {
            place = (place + 1) % kPlaces;
        }
    }
    return true;
}

}  // namespace

int main(int, char**) {
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_poll_flip: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface* screen = SDL_SetVideoMode(kWindowWidth, kWindowHeight, 0, SDL_DOUBLEBUF);
    if (screen == nullptr) {
        std::fprintf(stderr, "bare_poll_flip: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_WM_SetCaption("bare poll flip", nullptr);
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    int place = 0;
    while (poll(place)) {
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0x80));
        SDL_Rect dot{static_cast<Sint16>(100 + place * 80), 300, 12, 12};
        SDL_FillRect(screen, &dot, SDL_MapRGB(screen->format, 0xFF, 0xFF, 0xFF));
        SDL_Flip(screen);
        advance(next);
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
    SDL_Quit();
    return 0;
}
