// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

// The frame rate from the high-resolution counter, in double precision.
struct FrameTiming {
    double tickPeriod = 0.0;            // seconds per counter tick
    std::uint64_t previousReading = 0;  // 0 before the first frame, not a reading
    double rate = 0.0;                  // frames per second of the last frame
};

// Takes this frame's counter reading and returns frames per second over the
// interval since the previous one. Two equal readings would give an unbounded
// rate, which the simulation step turns into NaN: the last rate stands
// instead (0 when there is none yet, a step that moves nothing).
double measureFrameRate(FrameTiming& timing, std::uint64_t reading);

// The window's caption: "FPS: " and the rate as a text stream writes it by
// default (six significant digits, general notation), then " (paused)"
// while paused.
std::string frameCaption(double rate, bool paused);
