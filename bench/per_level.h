// SPDX-License-Identifier: MIT
#pragma once

// A benchmark again on each lane type this processor runs, as NAME/sse2,
// NAME/scalar and so on.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/simd/cpu_features.h"

template <class Benchmark>
void registerPerLevel(const char* name, Benchmark run, benchmark::TimeUnit unit) {
    for (const simd::Level level : simd::kLevels) {
        if (!simd::available(level)) continue;
        const std::string full = std::string(name) + "/" + std::string(simd::levelName(level));
        benchmark::RegisterBenchmark(full.c_str(), [level, run](benchmark::State& state) {
            const simd::Level before = simd::selected();
            simd::select(level);
            run(state);
            simd::select(before);
        })->Unit(unit);
    }
}
