// SPDX-License-Identifier: MIT
#include <emscripten.h>

#include "platform/present/retrace_clock.h"

namespace {

// The page's own work at the end of each frame (Module.onFrameEnd), and
// whether the program can yield to the browser: the site is linked with
// ASYNCIFY, the test programs under node are not and have no event loop
// that needs a turn.
EM_JS(int, velmora_end_frame, (), {
    if (Module['onFrameEnd']) Module['onFrameEnd']();
    return typeof Asyncify != 'undefined';
});

}  // namespace

namespace d3d {

std::int64_t RetraceClock::waitForNextTick() const {
    const std::int64_t target = nextTickAfter(monotonicNanoseconds());
    const bool canYield = velmora_end_frame() != 0;
    // The browser paints the canvas and queues keys while the program
    // sleeps; its timers may wake it late, never early, so the sleep is in
    // whole milliseconds, rounded up.
    for (std::int64_t now = monotonicNanoseconds(); now < target; now = monotonicNanoseconds()) {
        constexpr std::int64_t kNsPerMs = 1000000;
        if (canYield)
            emscripten_sleep(static_cast<unsigned>((target - now + kNsPerMs - 1) / kNsPerMs));
    }
    return target;
}

}  // namespace d3d
