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
    std::int64_t waitForNextTick() const {
        return waitForNextTick(-1, [] {});
    }

    // The same sleep watching a descriptor as well (none when negative), so
    // that what it brings is handled without a call of its own each frame:
    // each time it has data before the tick, onData runs, which must read
    // the data, and the sleep goes on to the tick. A descriptor that can no
    // longer be read (hung up, closed) is no longer watched.
    template <typename OnData>
    std::int64_t waitForNextTick(int watched, OnData&& onData) const {
        const std::int64_t target = nextTickAfter(monotonicNanoseconds());
        while (sleepUntilReadable(target, watched)) onData();
        return target;
    }

private:
    std::int64_t tick(std::int64_t k) const;
    // Sleeps until targetNs; true as soon as watched has data before then.
    static bool sleepUntilReadable(std::int64_t targetNs, int& watched);

    std::int64_t epochNs_;
};

}  // namespace d3d
