// SPDX-License-Identifier: MIT
#pragma once

// Reads a file whole into memory, only where it is a regular file of at most
// a given size: a directory, FIFO or device is refused before a byte is read,
// so that nothing can block the caller or grow without end, and every read
// error reaches the caller's message.

#include <cstddef>
#include <stdexcept>
#include <string>

// Why the file cannot be had, in words for a message ("not a regular file: a
// FIFO"); error is the errno of the call that failed, 0 for a refusal.
struct FileReadError : std::runtime_error {
    FileReadError(const std::string& why, int error) : std::runtime_error(why), error(error) {}
    int error;
};

std::string readRegularFile(const char* path, std::size_t maxBytes);
