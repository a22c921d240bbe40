// SPDX-License-Identifier: MIT
#include "platform/d3d/effect/effect_file_reader.h"

#include "platform/d3d/effect/effect_error.h"
#include "platform/os/regular_file.h"

namespace d3d::fx {

std::string readEffectFile(const char* fileName) {
    std::string text;
    try {
        text = readRegularFile(fileName, kMaxEffectFileBytes);
    } catch (const FileReadError& error) {
        throw EffectError({1, 1}, error.what());
    }
    // Not even a technique: what stood in place of the file, not an effect.
    if (text.empty()) throw EffectError({1, 1}, "the file is empty");
    return text;
}

}  // namespace d3d::fx
