// SPDX-License-Identifier: MIT
#include "app/frame_rate.h"

#include <charconv>
#include <string_view>

double measureFrameRate(FrameTiming& timing, std::uint64_t reading) {
    const std::uint64_t interval = reading - timing.previousReading;
    timing.previousReading = reading;
    if (interval != 0) timing.rate = 1.0 / (static_cast<double>(interval) * timing.tickPeriod);
    return timing.rate;
}

// to_chars in general notation at precision 6 writes what a text stream
// writes by default (printf's %g), as one word, without building a stream and
// looking up its locale every frame.
std::string frameCaption(double rate, bool paused) {
    constexpr std::string_view kPrefix = "FPS: ";
    char text[32];
    const auto written =
        std::to_chars(text, text + sizeof text, rate, std::chars_format::general, 6);
    std::string caption = std::string(kPrefix).append(text, written.ptr);
    if (paused) caption += " (paused)";
    return caption;
}
