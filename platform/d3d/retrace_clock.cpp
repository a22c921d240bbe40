// SPDX-License-Identifier: MIT
#include "platform/d3d/retrace_clock.h"

#include <poll.h>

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

namespace {

timespec toTimespec(std::int64_t ns) {
    return {static_cast<time_t>(ns / kNanosecondsPerSecond),
            static_cast<long>(ns % kNanosecondsPerSecond)};
}

}  // namespace

bool RetraceClock::sleepUntilReadable(std::int64_t targetNs, int& watched) {
    // monotonicNanoseconds reads CLOCK_MONOTONIC, the clock slept on here.
    for (;;) {
        if (watched < 0) {
            const timespec at = toTimespec(targetNs);
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {}
            return false;
        }
        // ppoll's time is relative; the kernel reads the clock after us, so
        // the sleep ends at the target or a moment after it, never before.
        const std::int64_t left = targetNs - monotonicNanoseconds();
        if (left <= 0) return false;
        const timespec span = toTimespec(left);
        pollfd entry{watched, POLLIN, 0};
        const int ready = ppoll(&entry, 1, &span, nullptr);
        if (ready == 0) return false;
        if (ready < 0) {
            if (errno == EINTR) continue;
            watched = -1;
        } else if ((entry.revents & POLLIN) != 0) {
            return true;
        } else {
            watched = -1;  // hung up or closed, with nothing left to read
        }
    }
}

}  // namespace d3d
