// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// What the user asked for in one frame. The values group the commands: 1-5
// selection, 20-27 camera, 100-101 stiffness, 200 the corner jump, 300-307
// pushes of the selected particle, 400-404 the frame loop's own controls.
enum Command : std::int32_t {
    CMD_NONE = 0,
    CMD_QUIT = -1,
    CMD_NEXT_PARTICLE = 1,
    CMD_PREV_PARTICLE = 2,
    CMD_TOGGLE_PIN = 3,
    CMD_NEXT_SPRING = 4,
    CMD_PREV_SPRING = 5,
    CMD_TARGET_Z_MINUS = 20,
    CMD_TARGET_Z_PLUS = 21,
    CMD_TARGET_X_PLUS = 22,
    CMD_TARGET_X_MINUS = 23,
    CMD_ZOOM_IN = 24,
    CMD_ZOOM_OUT = 25,
    CMD_AZIMUTH_MINUS = 26,
    CMD_AZIMUTH_PLUS = 27,
    CMD_STIFFNESS_DOWN = 100,
    CMD_STIFFNESS_UP = 101,
    CMD_TOGGLE_CORNER = 200,
    CMD_PUSH_Z_MINUS = 300,
    CMD_PUSH_Z_PLUS = 301,
    CMD_PUSH_Y_PLUS = 302,
    CMD_PUSH_Y_MINUS = 303,
    CMD_PUSH_X_MINUS = 306,
    CMD_PUSH_X_PLUS = 307,
    CMD_RESET = 400,
    CMD_TOGGLE_PAUSE = 401,
    CMD_STEP_ONCE = 402,
    CMD_SCREENSHOT = 403,
    CMD_TOGGLE_KEY_PANEL = 404,
};
