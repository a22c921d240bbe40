// SPDX-License-Identifier: MIT
#include <cerrno>
#include <ctime>

#include "platform/present/retrace_clock.h"

namespace d3d {

std::int64_t RetraceClock::waitForNextTick() const {
    // monotonicNanoseconds reads CLOCK_MONOTONIC, the clock slept on here.
    const std::int64_t target = nextTickAfter(monotonicNanoseconds());
    const timespec at{static_cast<time_t>(target / kNanosecondsPerSecond),
                      static_cast<long>(target % kNanosecondsPerSecond)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {}
    return target;
}

}  // namespace d3d
