// SPDX-License-Identifier: MIT
#pragma once

// A lane type chosen for the vector loops for one test's time, and the
// tests' names for the levels.

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "platform/simd/cpu_features.h"

class SelectedLevel {
public:
    explicit SelectedLevel(simd::Level level) : before_(simd::selected()) { simd::select(level); }
    ~SelectedLevel() { simd::select(before_); }
    SelectedLevel(const SelectedLevel&) = delete;
    SelectedLevel& operator=(const SelectedLevel&) = delete;

private:
    simd::Level before_;
};

inline std::string levelTestName(const ::testing::TestParamInfo<simd::Level>& info) {
    return std::string(simd::levelName(info.param));
}

namespace simd {
// Test parameters print as their level's name.
inline void PrintTo(Level level, std::ostream* out) { *out << levelName(level); }
}  // namespace simd
