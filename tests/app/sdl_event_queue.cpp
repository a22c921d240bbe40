// SPDX-License-Identifier: MIT
#include "tests/app/sdl_event_queue.h"

#include <cstdlib>

#include "tests/support/key_event.h"

namespace {

// Starts SDL afresh for each test and queues made-up user events through one checked push. A
// failed assertion here returns from push alone, so the test is marked failed but its caller
// carries on.
void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 0) << SDL_GetError(); }

}  // namespace

void SdlEventQueue::SetUp() {
    // Must come before SDL_Init, which picks the video driver from the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_NE(SDL_SetVideoMode(800, 600, 0, SDL_DOUBLEBUF), nullptr) << SDL_GetError();
    SDL_Event event;
    // Start-up may queue events of its own; draining them makes the test's event the first one
    // polled.
    while (SDL_PollEvent(&event) != 0) {}
}

void SdlEventQueue::TearDown() { SDL_Quit(); }

void SdlEventQueue::pressKey(SDLKey key, SDLMod modifiers) {
    push(keyEvent(SDL_KEYDOWN, key, modifiers));
}

void SdlEventQueue::releaseKey(SDLKey key) { push(keyEvent(SDL_KEYUP, key, KMOD_NONE)); }

void SdlEventQueue::moveMouse() {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.type = SDL_MOUSEMOTION;
    event.motion.x = 10;
    event.motion.y = 20;
    push(event);
}

void SdlEventQueue::requestClose() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    push(event);
}
