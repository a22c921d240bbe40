// SPDX-License-Identifier: MIT
#include "platform/present/retrace_clock.h"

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

}  // namespace d3d
