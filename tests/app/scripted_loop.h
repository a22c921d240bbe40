// SPDX-License-Identifier: MIT
#pragma once

// What the tests that drive the real entry loop frame by frame from the
// counter share: the counter's rate, the window caption, a key press queued.

#include <SDL.h>

#include <cstdint>
#include <string>

inline constexpr std::int64_t kTicksPerSecond = 600;
inline constexpr std::int64_t kOneHour = 3600 * kTicksPerSecond;
inline constexpr std::int64_t kSixtiethOfASecond = kTicksPerSecond / 60;

std::string caption();
void pressKey(SDLKey key);
