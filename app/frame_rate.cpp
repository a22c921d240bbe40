#include "app/frame_rate.h"

#include <sstream>

double measureFrameRate(FrameTiming& timing, std::uint64_t reading) {
    const std::uint64_t interval = reading - timing.previousReading;
    timing.previousReading = reading;
    if (interval != 0) timing.rate = 1.0 / (static_cast<double>(interval) * timing.tickPeriod);
    return timing.rate;
}

std::string frameRateCaption(double rate) {
    std::ostringstream written;
    written << rate;
    std::istringstream readBack(written.str());
    std::string word;
    readBack >> word;
    return "FPS: " + word;
}
