// SPDX-License-Identifier: MIT
#include "tests/app/scripted_loop.h"

#include <gtest/gtest.h>

// Reads the window caption, giving an empty string when SDL has none, and queues made-up key
// presses, failing the test if the queue refuses one.
std::string caption() {
    char* title = nullptr;
    SDL_WM_GetCaption(&title, nullptr);
    return title == nullptr ? "" : title;
}

void pressKey(SDLKey key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    EXPECT_EQ(SDL_PushEvent(&event), 0);
}
