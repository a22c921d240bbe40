// SPDX-License-Identifier: MIT
#include "platform/os/captured_stderr.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

namespace {

// Where descriptor 2 went before the capture that runs, or -1.
int g_outside = -1;

// The browser build has no file in memory, and no X library there writes to
// descriptor 2.
int memoryFile() {
#ifdef __EMSCRIPTEN__
    return -1;
#else
    return memfd_create("velmora-stderr", MFD_CLOEXEC);
#endif
}

}  // namespace

std::string captureStandardError(const std::function<void()>& call) {
    std::fflush(stderr);
    const int file = memoryFile();
    const int saved = file < 0 ? -1 : fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (saved < 0 || dup2(file, STDERR_FILENO) < 0) {
        if (saved >= 0) close(saved);
        if (file >= 0) close(file);
        call();
        return "";
    }
    g_outside = saved;
    call();
    endStandardErrorCapture();
    close(saved);
    std::string said;
    char buffer[4096];
    off_t at = 0;
    for (ssize_t got; (got = pread(file, buffer, sizeof buffer, at)) > 0; at += got)
        said.append(buffer, static_cast<std::size_t>(got));
    close(file);
    return said;
}

void endStandardErrorCapture() {
    if (g_outside < 0) return;
    std::fflush(stderr);
    dup2(g_outside, STDERR_FILENO);
    g_outside = -1;
}
