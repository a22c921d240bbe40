// SPDX-License-Identifier: MIT
#pragma once

// The high-resolution counter: ticks of a monotonic clock since boot. The
// renderer's retrace clock reads the same clock.

#include <cstdint>

#include "platform/win_types.h"

union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    std::int64_t QuadPart;
};

// Ticks per second. FALSE only for a null argument.
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
// The current tick count. FALSE only for a null argument.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);

inline constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

// CLOCK_MONOTONIC in nanoseconds.
std::int64_t monotonicNanoseconds();

// Where the two functions above take their values from; tests put a clock of
// their own in place of the system's.
struct CounterClock {
    std::int64_t frequency;
    std::int64_t (*read)();
};

// monotonicNanoseconds at kNanosecondsPerSecond.
CounterClock systemCounterClock();
void setCounterClock(CounterClock clock);
