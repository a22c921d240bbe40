// SPDX-License-Identifier: MIT
// The level VELMORA_SIMD's value selects, and the line said when it cannot.

#include <string>

#include <gtest/gtest.h>

#include "platform/d3d/cpu_features.h"

namespace {

std::string bestName() { return std::string(simd::levelName(simd::best())); }

TEST(SimdSelector, EachAvailableLevelIsTakenByItsName) {
    for (const simd::Level level : simd::kLevels) {
        if (!simd::available(level)) continue;
        std::string warning = "left over";
        EXPECT_EQ(simd::levelFor(std::string(simd::levelName(level)).c_str(), warning), level);
        EXPECT_EQ(warning, "");
    }
    EXPECT_TRUE(simd::available(simd::Level::Scalar));
}

TEST(SimdSelector, UnsetOrEmptyTakesTheBestWithoutAWord) {
    for (const char* setting : {static_cast<const char*>(nullptr), ""}) {
        std::string warning;
        EXPECT_EQ(simd::levelFor(setting, warning), simd::best());
        EXPECT_EQ(warning, "");
    }
}

TEST(SimdSelector, AnUnknownValueIsNamedAndTheBestUsed) {
    for (const char* setting : {"avx512", "SSE2", "sse2 "}) {
        std::string warning;
        EXPECT_EQ(simd::levelFor(setting, warning), simd::best());
        EXPECT_EQ(warning, "velmora: VELMORA_SIMD=" + std::string(setting) +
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
        EXPECT_EQ(warning, "velmora: VELMORA_SIMD=" + name +
                               " cannot run on this processor; using " + bestName());
    }
    EXPECT_GE(unavailable, 1);
}

}  // namespace
