// SPDX-License-Identifier: MIT
#pragma once

#include <SDL.h>

#include <gtest/gtest.h>

// SDL with its dummy video driver and an empty event queue, and the events a
// user would cause.
class SdlEventQueue : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static void pressKey(SDLKey key, SDLMod modifiers = KMOD_NONE);
    static void releaseKey(SDLKey key);
    static void moveMouse();
    static void requestClose();
};
