#pragma once

// Writes 32-bit A8R8G8B8 / X8R8G8B8 pixels as an opaque RGB PNG, for
// looking at what a test or benchmark drew, or with the alpha byte kept
// (RGBA), for pictures compared to the last bit.

#include <cstdint>
#include <string>

bool writePng(const std::string& path, int width, int height, const std::uint32_t* pixels,
              int pitchBytes, bool keepAlpha = false);
