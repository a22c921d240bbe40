// SPDX-License-Identifier: MIT
#pragma once

// Which lane type (simd_lanes.h) the vector loops run: the pixel loops and
// the step alike. The best this CPU has, unless VELMORA_SIMD names another:
// avx2, sse2, neon, simd128 or scalar. It is read once, at the first loop chosen; a
// value that is not known or that this CPU cannot run is said in one line
// on standard error, with the level used instead, and the best is used.
// Tests and benchmarks choose a level with select(), within one process.

#include <optional>
#include <string>
#include <string_view>

#include "platform/simd/simd_lanes.h"

namespace simd {

enum class Level { Scalar, Sse2, Avx2, Neon, Simd128 };

inline constexpr Level kLevels[] = {Level::Scalar, Level::Sse2, Level::Avx2, Level::Neon,
                                    Level::Simd128};

std::string_view levelName(Level level);
std::optional<Level> levelNamed(std::string_view name);
bool available(Level level);
Level best();

// The level for a value of VELMORA_SIMD (null: unset), and in warning the
// line's text (without "velmora: ", the value made printable) when the
// value is not used.
Level levelFor(const char* setting, std::string& warning);

Level selected();
// Runs the loops chosen from now on with an available level.
void select(Level level);

// pick(lanes) with an object of the level's lane type: the one switch by
// which every loop finds its build for a level.
template <class Pick>
decltype(auto) withLanes(Level level, Pick&& pick) {
    switch (level) {
#if defined(__x86_64__)
        case Level::Avx2:
            return pick(Avx2Lanes{});
        case Level::Sse2:
            return pick(Sse2Lanes{});
#elif defined(__aarch64__)
        case Level::Neon:
            return pick(NeonLanes{});
#elif defined(__wasm_simd128__)
        case Level::Simd128:
            return pick(Simd128Lanes{});
#endif
        default:
            return pick(ScalarLanes{});
    }
}

}  // namespace simd
