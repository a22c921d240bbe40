// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <time.h>

#include "platform/os/counter.h"

namespace {

// Two seconds and 5 ns give 2,000,000,005. The cast comes before the multiplication so that the
// product is formed in 64 bits.
std::int64_t monotonicNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

TEST(Counter, NanosecondsOfTheMonotonicClock) {
    LARGE_INTEGER frequency{};
    ASSERT_EQ(QueryPerformanceFrequency(&frequency), TRUE);
    EXPECT_EQ(frequency.QuadPart, 1'000'000'000);

    LARGE_INTEGER first{};
    LARGE_INTEGER second{};
    // Our own readings enclose the two under test, so the order can be checked exactly, with no
    // tolerance for a slow machine.
    const std::int64_t before = monotonicNow();
    ASSERT_EQ(QueryPerformanceCounter(&first), TRUE);
    ASSERT_EQ(QueryPerformanceCounter(&second), TRUE);
    const std::int64_t after = monotonicNow();
    EXPECT_LE(before, first.QuadPart);
    EXPECT_LE(first.QuadPart, second.QuadPart);
    EXPECT_LE(second.QuadPart, after);

    EXPECT_EQ(QueryPerformanceFrequency(nullptr), FALSE);
    EXPECT_EQ(QueryPerformanceCounter(nullptr), FALSE);
}

// Wider than 32 bits, so that both halves of the LARGE_INTEGER are tested: 1 in the high part,
// 0x23456789 in the low.
std::int64_t fixedReading() { return 0x1'2345'6789; }

TEST(Counter, TestsCanSubstituteTheClock) {
    setCounterClock({600, fixedReading});
    LARGE_INTEGER frequency{};
    LARGE_INTEGER reading{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&reading);
    // The clock is shared by the process, so it is restored before the checks.
    setCounterClock(systemCounterClock());
    EXPECT_EQ(frequency.QuadPart, 600);
    EXPECT_EQ(reading.QuadPart, 0x1'2345'6789);
    EXPECT_EQ(reading.u.LowPart, 0x2345'6789u);
    EXPECT_EQ(reading.u.HighPart, 1);

    QueryPerformanceFrequency(&frequency);
    EXPECT_EQ(frequency.QuadPart, 1'000'000'000);
}

}  // namespace
