// SPDX-License-Identifier: MIT
#include "platform/present/retrace_clock.h"

#include <cerrno>
#include <ctime>

namespace d3d {

std::int64_t RetraceClock::tick(std::int64_t k) const {
    // Whole seconds apart so the ticks do not drift from the exact 1/60 s.
    const std::int64_t seconds = k / kTicksPerSecond;
    const std::int64_t rest = k % kTicksPerSecond;
    return epochNs_ + seconds * kNanosecondsPerSecond +
           rest * kNanosecondsPerSecond / kTicksPerSecond;
}

std::int64_t RetraceClock::nextTickAfter(std::int64_t nowNs) const {
    const std::int64_t elapsed = nowNs - epochNs_;
    // Near the answer without overflowing; the loops settle the rounding.
    std::int64_t k = elapsed / kNanosecondsPerSecond * kTicksPerSecond +
                     elapsed % kNanosecondsPerSecond * kTicksPerSecond / kNanosecondsPerSecond;
    while (tick(k) > nowNs) --k;
    while (tick(k) <= nowNs) ++k;
    return tick(k);
}

std::int64_t RetraceClock::waitForNextTick() const {
    // monotonicNanoseconds reads CLOCK_MONOTONIC, the clock slept on here.
    const std::int64_t target = nextTickAfter(monotonicNanoseconds());
    const timespec at{static_cast<time_t>(target / kNanosecondsPerSecond),
                      static_cast<long>(target % kNanosecondsPerSecond)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {}
    return target;
}

}  // namespace d3d
