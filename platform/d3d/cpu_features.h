#pragma once

// Which SIMD the hottest pixel loops use. The program is built for the
// x86-64 baseline (SSE2); AVX2 loops are taken when the CPU reports AVX2,
// unless VELMORA_SIMD=sse2 in the environment keeps the baseline (so that
// tests and benchmarks reach that path on any machine).

#include <cstdlib>
#include <cstring>

namespace d3d {

inline bool useAvx2() {
    static const bool avx2 = [] {
        const char* forced = std::getenv("VELMORA_SIMD");
        if (forced != nullptr && std::strcmp(forced, "sse2") == 0) return false;
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return avx2;
}

}  // namespace d3d
