// SPDX-License-Identifier: MIT
#pragma once

// A file of the temporary folder without a name, for what a test's child
// process prints: it goes with its last descriptor, however the test ends.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

// A descriptor closed on exec, or -1 if no file could be made.
inline int openUnnamedFile() {
    char pattern[] = "/tmp/velmora-test-XXXXXX";
    const int fd = mkostemp(pattern, O_CLOEXEC);
    if (fd >= 0) unlink(pattern);
    return fd;
}

// All that was written to the file so far.
inline std::string readWhole(int fd) {
    std::string text;
    char chunk[4096];
    ssize_t got = 0;
    for (off_t at = 0; fd >= 0 && (got = pread(fd, chunk, sizeof chunk, at)) > 0; at += got)
        text.append(chunk, static_cast<std::size_t>(got));
    return text;
}
