// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <vector>

#include "app/frame_rate.h"

namespace {

TEST(FrameRateCaption, SixSignificantDigitsInGeneralNotation) {
    struct Case {
        double rate;
        const char* caption;
    } const cases[] = {
        {60.0, "FPS: 60"},
        {59.940059940059939, "FPS: 59.9401"},
        {1.0 / 3600.0, "FPS: 0.000277778"},
        {1234567.0, "FPS: 1.23457e+06"},
        {0.0, "FPS: 0"},
    };
    for (const Case& c : cases) EXPECT_EQ(frameCaption(c.rate, false), c.caption) << c.rate;
}

// Whatever the rate, the caption is the word a default text stream writes.
TEST(FrameRateCaption, IsWhatADefaultTextStreamWrites) {
    auto streamed = [](double rate) {
        std::ostringstream written;
        written << rate;
        return "FPS: " + written.str();
    };
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    std::vector<double> rates = {999999.4,  999999.5,   9.999995e-5,
                                 1e-4,      1e-5,       -0.0,
                                 -59.94,    4.9e-324,   1.7e308,
                                 kInfinity, -kInfinity, std::numeric_limits<double>::quiet_NaN()};
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> exponent(-12.0, 12.0);
    for (int i = 0; i < 2000; ++i) rates.push_back(std::pow(10.0, exponent(random)));
    for (double rate : rates) EXPECT_EQ(frameCaption(rate, false), streamed(rate)) << rate;
}

// A counter of 1 GHz, as the system clock's.
FrameTiming nanosecondTiming() {
    FrameTiming timing;
    timing.tickPeriod = 1.0 / 1e9;
    return timing;
}

TEST(FrameRate, FirstFrameMeasuresFromZero) {
    FrameTiming timing = nanosecondTiming();
    const double rate = measureFrameRate(timing, 3600'000'000'000ull);
    EXPECT_DOUBLE_EQ(rate, 1.0 / 3600.0);
    EXPECT_EQ(frameCaption(rate, false), "FPS: 0.000277778");
    EXPECT_EQ(timing.previousReading, 3600'000'000'000ull);
}

TEST(FrameRate, RateIsTheInverseOfEachInterval) {
    FrameTiming timing = nanosecondTiming();
    // Only sets the previous reading; its own rate, measured from zero, is not of interest here.
    measureFrameRate(timing, 5'000'000'000ull);
    EXPECT_DOUBLE_EQ(measureFrameRate(timing, 5'016'666'667ull), 1e9 / 16'666'667.0);
    // 10,000,000 ticks of 1 ns are 0.01 s, hence 100.
    EXPECT_DOUBLE_EQ(measureFrameRate(timing, 5'026'666'667ull), 100.0);
}

TEST(FrameRate, EqualReadingsKeepThePreviousRate) {
    FrameTiming timing = nanosecondTiming();
    measureFrameRate(timing, 1'000'000'000ull);
    const double rate = measureFrameRate(timing, 1'020'000'000ull);
    EXPECT_DOUBLE_EQ(rate, 50.0);
    // A zero interval has no inverse, so the 50 from the 20 ms interval must come back exactly,
    // however often the reading repeats.
    EXPECT_EQ(measureFrameRate(timing, 1'020'000'000ull), rate);
    EXPECT_EQ(measureFrameRate(timing, 1'020'000'000ull), rate);
    EXPECT_DOUBLE_EQ(measureFrameRate(timing, 1'030'000'000ull), 100.0);
}

TEST(FrameRate, CounterAtZeroOnTheFirstFrameGivesAStillRate) {
    FrameTiming timing = nanosecondTiming();
    // The interval is zero and there is no earlier rate to keep, so the result must be 0 rather
    // than infinity.
    const double rate = measureFrameRate(timing, 0);
    EXPECT_TRUE(std::isfinite(rate));
    EXPECT_EQ(rate, 0.0);
}

}  // namespace
