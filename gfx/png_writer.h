// SPDX-License-Identifier: MIT
#pragma once

// Writes 32-bit A8R8G8B8 / X8R8G8B8 pixels as an opaque RGB PNG, for
// looking at what a test or benchmark drew, or with the alpha byte kept
// (RGBA), for pictures compared to the last bit.

#include <cstdint>
#include <cstdio>
#include <string>

// Empty when written, else why not: the stream's error (strerror), libpng's
// own reason, or why libpng cannot be loaded (dlerror). These are outside
// text to a message; libpng itself prints nothing.
std::string writePng(const std::string& path, int width, int height, const std::uint32_t* pixels,
                     int pitchBytes, bool keepAlpha = false);

// The same into a file already open for writing, which stays open; any error
// of libpng or of the stream, the final flush included, is a failure.
std::string writePng(std::FILE* file, int width, int height, const std::uint32_t* pixels,
                     int pitchBytes, bool keepAlpha = false);
