// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/present/retrace_clock.h"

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

}  // namespace
