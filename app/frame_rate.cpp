#include "app/frame_rate.h"

#include <charconv>

double measureFrameRate(FrameTiming& timing, std::uint64_t reading) {
    const std::uint64_t interval = reading - timing.previousReading;
    timing.previousReading = reading;
    if (interval != 0) timing.rate = 1.0 / (static_cast<double>(interval) * timing.tickPeriod);
    return timing.rate;
}

// to_chars in general notation at precision 6 writes what a text stream
// writes by default (printf's %g), as one word; a stream's construction and
// locale lookups cost more than the rest of the frame loop outside drawing.
std::string frameRateCaption(double rate) {
    char text[32] = "FPS: ";
    constexpr std::size_t kPrefix = 5;
    const auto written =
        std::to_chars(text + kPrefix, text + sizeof text, rate, std::chars_format::general, 6);
    return std::string(text, written.ptr);
}
