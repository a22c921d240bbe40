// SPDX-License-Identifier: MIT
// The program's own SDL calls of a frame with nothing drawn or put: the
// caption set to the frame rate just measured, built as the program builds
// it (frameCaption, new nearly every frame), the event queue emptied, a sleep to the
// next 60 Hz tick. The program at rest repeats its frames and puts none, so
// this is the least it can cost at rest (bench/run_outside.sh cpu).

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "app/frame_rate.h"
#include "bare_loop.h"

namespace {

double seconds(const timespec& at) { return static_cast<double>(at.tv_sec) + at.tv_nsec * 1e-9; }

}  // namespace

int main(int, char**) {
    // As the program starts SDL: the joystick subsystem (whose devices the
    // event pump watches), then the window's video mode.
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    if (SDL_Init(SDL_INIT_JOYSTICK) != 0 ||
        SDL_SetVideoMode(800, 600, 0, SDL_DOUBLEBUF) == nullptr) {
        std::fprintf(stderr, "bare_caption: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    timespec previous = next;
    for (;;) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const double interval = seconds(now) - seconds(previous);
        previous = now;
        SDL_WM_SetCaption(frameCaption(interval > 0 ? 1 / interval : 0, false).c_str(), nullptr);
        if (quitRequested()) break;
        advance(next);
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
    SDL_Quit();
    return 0;
}
