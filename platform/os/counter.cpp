#include "platform/os/counter.h"

#include <time.h>

namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

std::int64_t readMonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
}

CounterClock g_clock{kNanosecondsPerSecond, readMonotonicNanoseconds};

}  // namespace

CounterClock systemCounterClock() { return {kNanosecondsPerSecond, readMonotonicNanoseconds}; }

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
