// SPDX-License-Identifier: MIT
#include <map>

#include "app/poll_command.h"
#include "tests/app/sdl_event_queue.h"

namespace {

using CommandMapping = SdlEventQueue;

// Written out from the user's key table, in its order, on purpose: the
// program's own table is what this test checks.
const std::map<SDLKey, Command> kExpectedKeys = {
    {SDLK_1, CMD_NEXT_PARTICLE},
    {SDLK_2, CMD_PREV_PARTICLE},
    {SDLK_3, CMD_TOGGLE_PIN},
    {SDLK_4, CMD_NEXT_SPRING},
    {SDLK_5, CMD_PREV_SPRING},
    {SDLK_SPACE, CMD_TOGGLE_CORNER},
    {SDLK_UP, CMD_PUSH_Y_PLUS},
    {SDLK_DOWN, CMD_PUSH_Y_MINUS},
    {SDLK_RIGHT, CMD_PUSH_Z_PLUS},
    {SDLK_LEFT, CMD_PUSH_Z_MINUS},
    {SDLK_PAGEUP, CMD_PUSH_X_MINUS},
    {SDLK_PAGEDOWN, CMD_PUSH_X_PLUS},
    {SDLK_EQUALS, CMD_STIFFNESS_UP},
    {SDLK_MINUS, CMD_STIFFNESS_DOWN},
    {SDLK_d, CMD_AZIMUTH_PLUS},
    {SDLK_s, CMD_AZIMUTH_MINUS},
    {SDLK_KP_PERIOD, CMD_AZIMUTH_PLUS},
    {SDLK_KP0, CMD_AZIMUTH_MINUS},
    {SDLK_a, CMD_ZOOM_IN},
    {SDLK_KP_PLUS, CMD_ZOOM_IN},
    {SDLK_q, CMD_ZOOM_OUT},
    {SDLK_KP_MINUS, CMD_ZOOM_OUT},
    {SDLK_KP4, CMD_TARGET_Z_MINUS},
    {SDLK_KP6, CMD_TARGET_Z_PLUS},
    {SDLK_KP8, CMD_TARGET_X_MINUS},
    {SDLK_KP2, CMD_TARGET_X_PLUS},
    {SDLK_r, CMD_RESET},
    {SDLK_p, CMD_TOGGLE_PAUSE},
    {SDLK_o, CMD_STEP_ONCE},
    {SDLK_F12, CMD_SCREENSHOT},
    {SDLK_F1, CMD_TOGGLE_KEY_PANEL},
    {SDLK_ESCAPE, CMD_QUIT},
};

// The tests below rely on this answer to show that the queue has been drained.
TEST_F(CommandMapping, EmptyQueueGivesNone) { EXPECT_EQ(pollCommand(), CMD_NONE); }

// Every key symbol SDL 1.2 has, alone and with modifiers held: the mapped ones
// give their command, all others nothing.
TEST_F(CommandMapping, EveryKeyGivesItsTableCommandWhateverTheModifiers) {
    // Held keys and lock states both count as modifiers here. The cast is needed because joining
    // enumerators with | gives an int, which C++ does not convert back to the enum.
    const SDLMod modifierSets[] = {
        KMOD_NONE, KMOD_LSHIFT, static_cast<SDLMod>(KMOD_RCTRL | KMOD_LALT | KMOD_NUM), KMOD_CAPS};
    // Walks the whole range of symbol values below SDL's end marker, including numbers that belong
    // to no named key, so a stray entry in the program's table shows up as well as a missing one.
    for (int symbol = 0; symbol < SDLK_LAST; ++symbol) {
        const SDLKey key = static_cast<SDLKey>(symbol);
        const auto entry = kExpectedKeys.find(key);
        const Command expected = entry == kExpectedKeys.end() ? CMD_NONE : entry->second;
        for (SDLMod modifiers : modifierSets) {
            pressKey(key, modifiers);
            // Each press is polled before the next one is queued, so the queue stays short and a
            // failure names the key that caused it.
            EXPECT_EQ(pollCommand(), expected) << "key " << symbol << " modifiers " << modifiers;
        }
    }
    // Catches a press that left a second command behind.
    EXPECT_EQ(pollCommand(), CMD_NONE);
}

// Commands come out in the order of the presses, and the fourth call finds nothing left.
TEST_F(CommandMapping, QueuedPressesComeOutOnePerCall) {
    pressKey(SDLK_1);
    pressKey(SDLK_RIGHT);
    pressKey(SDLK_KP8);
    EXPECT_EQ(pollCommand(), CMD_NEXT_PARTICLE);
    EXPECT_EQ(pollCommand(), CMD_PUSH_Z_PLUS);
    EXPECT_EQ(pollCommand(), CMD_TARGET_X_MINUS);
    EXPECT_EQ(pollCommand(), CMD_NONE);
}

// The first call has to pass over Escape's release, the unmapped b, the mouse motion and the
// release of 1 before it returns the command of 4. If a dropped event ended the call, it would
// give CMD_NONE instead, and a caller that stops at CMD_NONE would leave later presses waiting.
TEST_F(CommandMapping, EventsThatAreNoCommandAreDroppedInTheSameCall) {
    releaseKey(SDLK_ESCAPE);
    pressKey(SDLK_b);
    moveMouse();
    releaseKey(SDLK_1);
    pressKey(SDLK_4);
    releaseKey(SDLK_4);
    pressKey(SDLK_3);
    EXPECT_EQ(pollCommand(), CMD_NEXT_SPRING);
    EXPECT_EQ(pollCommand(), CMD_TOGGLE_PIN);
    EXPECT_EQ(pollCommand(), CMD_NONE);
}

// A close request keeps its place in the queue: it neither overtakes the d before it nor discards
// the a after it, which a third call still delivers.
TEST_F(CommandMapping, CloseRequestBehindAKeyComesOneCallLater) {
    pressKey(SDLK_d);
    requestClose();
    pressKey(SDLK_a);
    EXPECT_EQ(pollCommand(), CMD_AZIMUTH_PLUS);
    EXPECT_EQ(pollCommand(), CMD_QUIT);
    EXPECT_EQ(pollCommand(), CMD_ZOOM_IN);
}

}  // namespace
