// SPDX-License-Identifier: MIT
#include "platform/os/call_record.h"

#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace {

// Formats each call into a stack buffer and passes it straight to write on the shared descriptor.
// While that descriptor is negative, as at the start, calls return before formatting.
int g_recordFd = -1;

}  // namespace

void recordPlatformCallsTo(int fd) { g_recordFd = fd; }

void recordPlatformCall(const char* format, ...) {
    if (g_recordFd < 0) return;
    char line[256];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(line, sizeof line - 1, format, args);  // room for the newline
    va_end(args);
    if (length < 0) return;
    // vsnprintf returns the uncut length: 300 is clamped to 254, and the newline replaces the
    // terminator at index 254.
    std::size_t size = std::min<std::size_t>(static_cast<std::size_t>(length), sizeof line - 2);
    line[size++] = '\n';
    for (std::size_t written = 0; written < size;) {
        const ssize_t n = write(g_recordFd, line + written, size - written);
        if (n <= 0) return;
        written += static_cast<std::size_t>(n);
    }
}
