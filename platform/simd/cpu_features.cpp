// SPDX-License-Identifier: MIT
#include "platform/simd/cpu_features.h"

#include <atomic>
#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "platform/message_line.h"

namespace simd {
namespace {

std::atomic<Level>& current() {
    static std::atomic<Level> level = [] {
        std::string warning;
        const Level chosen = levelFor(std::getenv("VELMORA_SIMD"), warning);
        if (!warning.empty()) writeLine(stderr, {warning});
        return chosen;
    }();
    return level;
}

}  // namespace

std::string_view levelName(Level level) {
    switch (level) {
        case Level::Avx2:
            return "avx2";
        case Level::Sse2:
            return "sse2";
        case Level::Neon:
            return "neon";
        case Level::Simd128:
            return "simd128";
        case Level::Scalar:
            break;
    }
    return "scalar";
}

std::optional<Level> levelNamed(std::string_view name) {
    for (Level level : kLevels) {
        if (levelName(level) == name) return level;
    }
    return std::nullopt;
}

bool available(Level level) {
    switch (level) {
#if defined(__x86_64__)
        case Level::Avx2:
            return __builtin_cpu_supports("avx2") != 0;
        case Level::Sse2:
            return true;
#elif defined(__aarch64__)
        case Level::Neon:
            return true;
#elif defined(__wasm_simd128__)
        case Level::Simd128:
            return true;
#endif
        case Level::Scalar:
            return true;
        default:
            return false;
    }
}

Level best() {
    for (Level level : {Level::Avx2, Level::Neon, Level::Simd128, Level::Sse2}) {
        if (available(level)) return level;
    }
    return Level::Scalar;
}

Level levelFor(const char* setting, std::string& warning) {
    warning.clear();
    const Level fallback = best();
    if (setting == nullptr || *setting == '\0') return fallback;
    const std::optional<Level> named = levelNamed(setting);
    if (named && available(*named)) return *named;
    warning = "VELMORA_SIMD=" + printable(setting) +
              (named ? " cannot run on this processor"
                     : " is not one of avx2, sse2, neon, simd128, scalar") +
              "; using " + std::string(levelName(fallback));
    return fallback;
}

Level selected() { return current().load(std::memory_order_relaxed); }

void select(Level level) {
    assert(available(level));
    current().store(level, std::memory_order_relaxed);
}

}  // namespace simd
