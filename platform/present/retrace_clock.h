// SPDX-License-Identifier: MIT
#pragma once

// The display's vertical retrace, as a 60 Hz clock on the counter's monotonic
// clock (monotonicNanoseconds): tick k falls at epoch + k / 60 s. Presenting
// with a presentation interval of one waits for the next tick, so a frame
// loop runs at 60 frames a second however fast it draws.

#include <cstdint>

#include "platform/os/counter.h"

namespace d3d {

class RetraceClock {
public:
    static constexpr std::int64_t kTicksPerSecond = 60;

    explicit RetraceClock(std::int64_t epochNs) : epochNs_(epochNs) {}

    // The first tick strictly after nowNs.
    std::int64_t nextTickAfter(std::int64_t nowNs) const;
    // Sleeps until the next tick (never spins); returns its time.
    std::int64_t waitForNextTick() const;

private:
    std::int64_t tick(std::int64_t k) const;

    std::int64_t epochNs_;
};

}  // namespace d3d
