// SPDX-License-Identifier: MIT
#include "platform/os/counter.h"

#include <time.h>

// Answers the two counter queries from one shared clock, a frequency paired with a read function,
// which starts out as CLOCK_MONOTONIC at one tick per nanosecond.
std::int64_t monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
}

namespace {

// Constant-initialised: ready before any global constructor runs.
constinit CounterClock g_clock{kNanosecondsPerSecond, monotonicNanoseconds};

}  // namespace

CounterClock systemCounterClock() { return {kNanosecondsPerSecond, monotonicNanoseconds}; }

// Frequency and reader change together, so a tick count is divided by its own clock's rate; counts
// taken before the change don't compare with later ones.
void setCounterClock(CounterClock clock) { g_clock = clock; }

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (frequency == nullptr) return FALSE;
    frequency->QuadPart = g_clock.frequency;
    return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (count == nullptr) return FALSE;
    count->QuadPart = g_clock.read();
    return TRUE;
}
