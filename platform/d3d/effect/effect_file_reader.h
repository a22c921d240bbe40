// SPDX-License-Identifier: MIT
#pragma once

// Reads an effect file whole into memory. Only a non-empty regular file of
// at most kMaxEffectFileBytes is read: a directory, FIFO or device is refused
// before it is opened, so nothing can block start-up or grow without end,
// and every read error reaches the message.

#include <cstddef>
#include <string>

namespace d3d::fx {

// No real effect file comes near this.
inline constexpr std::size_t kMaxEffectFileBytes = 1024 * 1024;

// Throws EffectError at (1,1) saying why the file cannot be had.
std::string readEffectFile(const char* fileName);

}  // namespace d3d::fx
