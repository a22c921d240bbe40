// SPDX-License-Identifier: MIT
// The program's own SDL calls of a frame with nothing drawn or put: the
// caption set to the frame rate just measured ("FPS: " and six significant
// digits, new nearly every frame), the event queue emptied, a sleep to the
// next 60 Hz tick. The program at rest repeats its frames and puts none, so
// this is the least it can cost at rest (bench/run_outside.sh cpu).

#include <SDL.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "bare_loop.h"

namespace {

double seconds(const timespec& at) { return static_cast<double>(at.tv_sec) + at.tv_nsec * 1e-9; }

std::string frameRateCaption(double rate) {
    char text[32];
    const auto written =
        std::to_chars(text, text + sizeof text, rate, std::chars_format::general, 6);
    return "FPS: " + std::string(text, written.ptr);
}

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
        SDL_WM_SetCaption(frameRateCaption(interval > 0 ? 1 / interval : 0).c_str(), nullptr);
        if (quitRequested()) break;
        advance(next);
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
    SDL_Quit();
    return 0;
}
