// SPDX-License-Identifier: MIT
#include "platform/os/captured_stderr.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// Both ways into descriptor 2 are taken, and what comes after goes out.
TEST(CapturedStandardError, TakesWhatIsWrittenToDescriptorTwoThenPutsItBack) {
    testing::internal::CaptureStderr();
    const std::string said = captureStandardError([] {
        std::fputs("through stdio, ", stderr);
        EXPECT_EQ(write(STDERR_FILENO, "straight to 2\n", 14), 14);
    });
    std::fputs("after\n", stderr);
    EXPECT_EQ(said, "through stdio, straight to 2\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "after\n");
}

// A line written on the way out from inside the capture reaches the outside.
TEST(CapturedStandardError, EndedFromInsideLetsTheRestOut) {
    testing::internal::CaptureStderr();
    const std::string said = captureStandardError([] {
        std::fputs("kept\n", stderr);
        endStandardErrorCapture();
        std::fputs("a last line\n", stderr);
    });
    EXPECT_EQ(said, "kept\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "a last line\n");
}

}  // namespace
