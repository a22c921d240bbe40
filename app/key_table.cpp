// SPDX-License-Identifier: MIT
#include "app/key_table.h"

namespace {

constexpr KeyRow kKeyTable[] = {
    {"1 / 2",
     "select the next / previous particle (the white one)",
     {{SDLK_1, CMD_NEXT_PARTICLE}, {SDLK_2, CMD_PREV_PARTICLE}}},
    {"3", "pin or unpin the selected particle", {{SDLK_3, CMD_TOGGLE_PIN}}},
    {"4 / 5",
     "select the next / previous spring (the cyan one)",
     {{SDLK_4, CMD_NEXT_SPRING}, {SDLK_5, CMD_PREV_SPRING}}},
    {"Space",
     "jump the selection between particle 0 and the other pinned corner",
     {{SDLK_SPACE, CMD_TOGGLE_CORNER}}},
    {"Up / Down",
     "push the selected particle by 2 units up / down",
     {{SDLK_UP, CMD_PUSH_Y_PLUS}, {SDLK_DOWN, CMD_PUSH_Y_MINUS}}},
    {"Right / Left",
     "push it along +z / \u2212z",
     {{SDLK_RIGHT, CMD_PUSH_Z_PLUS}, {SDLK_LEFT, CMD_PUSH_Z_MINUS}}},
    {"Page Up / Page Down",
     "push it along \u2212x / +x",
     {{SDLK_PAGEUP, CMD_PUSH_X_MINUS}, {SDLK_PAGEDOWN, CMD_PUSH_X_PLUS}}},
    {"= / -",
     "make every spring stiffer / softer (no limit: below zero springs push)",
     {{SDLK_EQUALS, CMD_STIFFNESS_UP}, {SDLK_MINUS, CMD_STIFFNESS_DOWN}}},
    {"d / s, keypad . / keypad 0",
     "turn the camera around its target",
     {{SDLK_d, CMD_AZIMUTH_PLUS},
      {SDLK_s, CMD_AZIMUTH_MINUS},
      {SDLK_KP_PERIOD, CMD_AZIMUTH_PLUS},
      {SDLK_KP0, CMD_AZIMUTH_MINUS}}},
    {"a, keypad + / q, keypad \u2212",
     "move the camera closer / further",
     {{SDLK_a, CMD_ZOOM_IN},
      {SDLK_KP_PLUS, CMD_ZOOM_IN},
      {SDLK_q, CMD_ZOOM_OUT},
      {SDLK_KP_MINUS, CMD_ZOOM_OUT}}},
    {"keypad 4 / 6",
     "move the camera target along \u2212z / +z",
     {{SDLK_KP4, CMD_TARGET_Z_MINUS}, {SDLK_KP6, CMD_TARGET_Z_PLUS}}},
    {"keypad 8 / 2",
     "move the camera target along \u2212x / +x",
     {{SDLK_KP8, CMD_TARGET_X_MINUS}, {SDLK_KP2, CMD_TARGET_X_PLUS}}},
    {"r", "reset the body to its start (the selection and the camera stay)", {{SDLK_r, CMD_RESET}}},
    {"p", "pause or resume the simulation", {{SDLK_p, CMD_TOGGLE_PAUSE}}},
    {"o", "one step while paused", {{SDLK_o, CMD_STEP_ONCE}}},
    {"F12",
     "save the picture on screen as a PNG in the pictures folder",
     {{SDLK_F12, CMD_SCREENSHOT}}},
    {"F1", "show or hide the keys over the picture", {{SDLK_F1, CMD_TOGGLE_KEY_PANEL}}},
    // The window's close request gives the same command (pollCommand).
    {"Escape, or closing the window", "quit", {{SDLK_ESCAPE, CMD_QUIT}}},
};

}  // namespace

std::span<const KeyRow> keyTable() { return kKeyTable; }
