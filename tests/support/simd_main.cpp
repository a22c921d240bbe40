// SPDX-License-Identifier: MIT
// The main of the test programs that run again for each lane type: ctest
// gives each run its level as --simd=NAME, which reaches the vector loops as
// VELMORA_SIMD does the program's. Without it they run the best level.

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/simd/cpu_features.h"

namespace {

std::optional<std::string> g_asked;

TEST(SimdLevel, TheLoopsRunTheLevelThisRunAsked) {
    if (!g_asked) {
        std::string warning;
        EXPECT_EQ(simd::selected(), simd::levelFor(std::getenv("VELMORA_SIMD"), warning));
        return;
    }
    const std::optional<simd::Level> level = simd::levelNamed(*g_asked);
    ASSERT_TRUE(level) << *g_asked;
    ASSERT_TRUE(simd::available(*level)) << *g_asked << " on this processor";
    EXPECT_EQ(simd::levelName(simd::selected()), *g_asked);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--simd=", 7) == 0) g_asked = argv[i] + 7;
    }
    if (g_asked) setenv("VELMORA_SIMD", g_asked->c_str(), 1);
    return RUN_ALL_TESTS();
}
