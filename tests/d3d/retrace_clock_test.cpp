// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/d3d/retrace_clock.h"

namespace {

TEST(RetraceClock, TicksSixtyTimesASecondWithoutDrift) {
    const std::int64_t epoch = 5'000'000'000;
    const d3d::RetraceClock clock(epoch);
    EXPECT_EQ(clock.nextTickAfter(epoch - 1), epoch);
    EXPECT_EQ(clock.nextTickAfter(epoch), epoch + 16'666'666);  // strictly after
    EXPECT_EQ(clock.nextTickAfter(epoch + 16'666'666), epoch + 33'333'333);
    EXPECT_EQ(clock.nextTickAfter(epoch + 999'999'999),
              epoch + 1'000'000'000);  // tick 60 on the second
    // An hour later the ticks still sit on whole seconds.
    EXPECT_EQ(clock.nextTickAfter(epoch + 3600'000'000'000 - 1), epoch + 3600'000'000'000);

    std::int64_t previous = clock.nextTickAfter(epoch);
    for (int i = 0; i < 120; ++i) {
        const std::int64_t next = clock.nextTickAfter(previous);
        EXPECT_GE(next - previous, 16'666'666);
        EXPECT_LE(next - previous, 16'666'667);
        previous = next;
    }
}

// Data waiting on the watched descriptor is handed over at once, and the
// sleep still ends at the tick, not before; a writer that hangs up leaves
// nothing to wake the sleep again.
TEST(RetraceClock, WatchedDescriptorsDataIsReadInTheSleepToTheTick) {
    const d3d::RetraceClock clock(monotonicNanoseconds());
    for (const bool writerHangsUp : {false, true}) {
        SCOPED_TRACE(writerHangsUp ? "writer hung up" : "writer open");
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        ASSERT_EQ(write(ends[1], "x", 1), 1);
        if (writerHangsUp) close(ends[1]);
        int handed = 0;
        const std::int64_t tick = clock.waitForNextTick(ends[0], [&] {
            char byte = 0;
            EXPECT_EQ(read(ends[0], &byte, 1), 1);
            ++handed;
        });
        EXPECT_GE(monotonicNanoseconds(), tick);
        EXPECT_EQ(clock.nextTickAfter(tick - 1), tick);
        EXPECT_EQ(handed, 1);
        close(ends[0]);
        if (!writerHangsUp) close(ends[1]);
    }
}

}  // namespace
