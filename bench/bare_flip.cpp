// SPDX-License-Identifier: MIT
// The cheapest SDL 1.2 program that keeps a window up at 60 Hz: fill the
// 800x600 video surface, flip, sleep to the next tick. What the program's
// process costs to run is compared with this (bench/measure_cpu.sh).

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "bare_loop.h"

namespace {

// The program's window size, written out here because this program stands
// alone: it links SDL and nothing of the program's.
constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;

}  // namespace

int main(int, char**) {
    // The same presentation the program asks for, so that the two compare.
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    setenv("LP_NUM_THREADS", "0", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_flip: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface* screen = SDL_SetVideoMode(kWindowWidth, kWindowHeight, 0, SDL_DOUBLEBUF);
    if (screen == nullptr) {
        std::fprintf(stderr, "bare_flip: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_WM_SetCaption("bare flip", nullptr);
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (std::uint32_t frame = 0; !quitRequested(); ++frame) {
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, frame & 0xFF, 0x40, 0x80));
        SDL_Flip(screen);
        advance(next);
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
    SDL_Quit();
    return 0;
}
