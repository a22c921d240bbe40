// SPDX-License-Identifier: MIT
// The level VELMORA_SIMD's value selects, and the line said when it cannot.

#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "platform/simd/cpu_features.h"

namespace {

// Each test hands levelFor a setting and checks both of its results: the level returned and the
// warning written through the reference. Expected names and the fallback come from levelName and
// best, so the same tests hold on processors with different levels.
std::string bestName() { return std::string(simd::levelName(simd::best())); }

TEST(SimdSelector, EachAvailableLevelIsTakenByItsName) {
    for (const simd::Level level : simd::kLevels) {
        if (!simd::available(level)) continue;
        // Starts non-empty so that the check below shows a successful choice clears an earlier
        // warning.
        std::string warning = "left over";
        EXPECT_EQ(simd::levelFor(std::string(simd::levelName(level)).c_str(), warning), level);
        EXPECT_EQ(warning, "");
    }
    // Without this, a run in which the loop skipped every level would pass.
    EXPECT_TRUE(simd::available(simd::Level::Scalar));
}

TEST(SimdSelector, UnsetOrEmptyTakesTheBestWithoutAWord) {
    // The cast gives both list elements one type, which the loop's deduction needs.
    for (const char* setting : {static_cast<const char*>(nullptr), ""}) {
        std::string warning;
        EXPECT_EQ(simd::levelFor(setting, warning), simd::best());
        EXPECT_EQ(warning, "");
    }
}

TEST(SimdSelector, AnUnknownValueIsNamedPrintableAndTheBestUsed) {
    // The value as set, then as the line shows it.
    const std::pair<std::string, std::string> cases[] = {
        {"avx512", "avx512"},
        {"SSE2", "SSE2"},
        {"sse2 ", "sse2 "},
        {"sse2\nvelmora: forged", "sse2\\x0avelmora: forged"},
        {"\x1b[31msse2", "\\x1b[31msse2"},
        {"sse2\x9b"
         "31m",
         "sse2\\x9b31m"},
    };
    for (const auto& [setting, shown] : cases) {
        std::string warning;
        EXPECT_EQ(simd::levelFor(setting.c_str(), warning), simd::best());
        EXPECT_EQ(warning, "VELMORA_SIMD=" + shown +
                               " is not one of avx2, sse2, neon, simd128, scalar; using " +
                               bestName());
    }
}

// Every architecture lacks at least one level: x86-64 NEON, AArch64 SSE2 and AVX2.
TEST(SimdSelector, ALevelThisProcessorCannotRunIsNamedAndTheBestUsed) {
    int unavailable = 0;
    for (const simd::Level level : simd::kLevels) {
        if (simd::available(level)) continue;
        ++unavailable;
        const std::string name(simd::levelName(level));
        std::string warning;
        EXPECT_EQ(simd::levelFor(name.c_str(), warning), simd::best());
        EXPECT_EQ(warning,
                  "VELMORA_SIMD=" + name + " cannot run on this processor; using " + bestName());
    }
    EXPECT_GE(unavailable, 1);
}

}  // namespace
