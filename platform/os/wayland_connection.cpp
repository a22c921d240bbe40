// SPDX-License-Identifier: MIT
#include "platform/os/wayland_connection.h"

#include <SDL.h>
#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

// Where libwayland looks for the display's socket.
std::string socketPath() {
    const std::string name = waylandDisplayName();
    if (name[0] == '/') return name;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime != nullptr && *runtime != '\0' ? std::string(runtime) + "/" + name : "";
}

bool isConnectedTo(int fd, const std::string& path) {
    sockaddr_un peer{};
    socklen_t length = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 ||
        peer.sun_family != AF_UNIX || length <= offsetof(sockaddr_un, sun_path)) {
        return false;
    }
    const std::size_t pathLength = strnlen(peer.sun_path, length - offsetof(sockaddr_un, sun_path));
    return path.compare(0, std::string::npos, peer.sun_path, pathLength) == 0;
}

bool hungUp(int fd) {
    pollfd state{fd, POLLRDHUP, 0};
    return poll(&state, 1, 0) == 1 && (state.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

}  // namespace

bool sdlDrivesWayland() {
    char driver[32] = {};
    return SDL_VideoDriverName(driver, sizeof driver) != nullptr &&
           std::strcmp(driver, "wayland") == 0;
}

std::string waylandDisplayName() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    return name != nullptr && *name != '\0' ? name : "wayland-0";
}

bool waylandConnectionLost() {
    if (!sdlDrivesWayland()) return false;
    const std::string path = socketPath();
    if (path.empty()) return false;
    // libwayland keeps its socket open after a failed dispatch; the peer's
    // address stays readable after the peer closed it.
    DIR* fds = opendir("/proc/self/fd");
    if (fds == nullptr) return false;
    bool lost = false;
    while (const dirent* entry = readdir(fds)) {
        const int fd = std::atoi(entry->d_name);
        if (entry->d_name[0] == '.' || fd == dirfd(fds) || !isConnectedTo(fd, path)) continue;
        lost = hungUp(fd);
        break;
    }
    closedir(fds);
    return lost;
}
