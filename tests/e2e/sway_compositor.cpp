// SPDX-License-Identifier: MIT
#include "tests/e2e/sway_compositor.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr auto kStartTimeout = 30s;
constexpr uid_t kNobody = 65534;  // nobody and nogroup on Debian

constexpr const char* kConfig =
    "xwayland disable\n"
    "output HEADLESS-1 mode 1024x768 position 0 0\n"
    "default_border none\n"
    "default_floating_border none\n"
    "for_window [title=\".*\"] floating enable\n";

// IPC message types.
constexpr std::uint32_t kRunCommand = 0;
constexpr std::uint32_t kGetOutputs = 3;
constexpr std::uint32_t kGetTree = 4;
constexpr char kMagic[] = {'i', '3', '-', 'i', 'p', 'c'};

bool writeAll(int fd, const void* data, std::size_t size) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t put = write(fd, at, size);
        if (put <= 0) return false;
        at += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

bool readAll(int fd, void* data, std::size_t size) {
    char* at = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = read(fd, at, size);
        if (got <= 0) return false;
        at += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// The one entry of the folder whose name starts with prefix and is a socket.
std::string socketIn(const std::string& folder, const std::string& prefix) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename();
        if (name.rfind(prefix, 0) == 0 && entry.is_socket(error)) return entry.path();
    }
    return "";
}

}  // namespace

SwayCompositor::SwayCompositor() {
    char pattern[] = "/tmp/velmora-wayland-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a runtime folder");
    folder_ = pattern;
    std::ofstream(folder_ + "/sway.config") << kConfig;
    std::vector<std::string> args{"-i",
                                  "PATH=/usr/bin:/bin",
                                  "HOME=" + folder_,
                                  "XDG_RUNTIME_DIR=" + folder_,
                                  "WLR_BACKENDS=headless",
                                  "WLR_LIBINPUT_NO_DEVICES=1",
                                  "WLR_RENDERER=pixman"};
    if (geteuid() == 0) {
        if (chown(folder_.c_str(), kNobody, kNobody) != 0) {
            end();
            throw std::runtime_error("cannot give the runtime folder to nobody");
        }
        // A change of user clears the parent-death signal: set it again.
        for (const char* arg : {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                "--clear-groups", "--pdeathsig=TERM"}) {
            args.push_back(arg);
        }
    }
    for (const std::string& arg :
         {std::string("/usr/bin/sway"), std::string("-c"), folder_ + "/sway.config"}) {
        args.push_back(arg);
    }
    process_ =
        std::make_unique<ChildProcess>("/usr/bin/env", args, folder_, std::vector<std::string>{});
    if (!waitForOutput(kStartTimeout)) display_.clear();
}

SwayCompositor::~SwayCompositor() { end(); }

bool SwayCompositor::waitForOutput(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline && process_->running()) {
        if (ipcSocket_.empty()) ipcSocket_ = socketIn(folder_, "sway-ipc.");
        if (display_.empty())
            display_ = std::filesystem::path(socketIn(folder_, "wayland-")).filename();
        if (!ipcSocket_.empty() && !display_.empty()) {
            for (const auto& output : outputs()) {
                if (output.value("name", "") == "HEADLESS-1" && output.value("active", false))
                    return true;
            }
        }
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

std::vector<std::string> SwayCompositor::clientEnv() const {
    return {"XDG_RUNTIME_DIR=" + folder_, "WAYLAND_DISPLAY=" + display_, "SWAYSOCK=" + ipcSocket_};
}

nlohmann::json SwayCompositor::request(std::uint32_t type, const std::string& payload) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, ipcSocket_.c_str(), sizeof address.sun_path - 1);
    char header[sizeof kMagic + 8];
    std::memcpy(header, kMagic, sizeof kMagic);
    const auto length = static_cast<std::uint32_t>(payload.size());
    std::memcpy(header + sizeof kMagic, &length, 4);
    std::memcpy(header + sizeof kMagic + 4, &type, 4);
    std::string reply;
    bool answered =
        fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        writeAll(fd, header, sizeof header) && writeAll(fd, payload.data(), payload.size()) &&
        readAll(fd, header, sizeof header);
    if (answered) {
        std::uint32_t replyLength = 0;
        std::memcpy(&replyLength, header + sizeof kMagic, 4);
        reply.resize(replyLength);
        answered = readAll(fd, reply.data(), reply.size());
    }
    if (fd >= 0) close(fd);
    return answered ? nlohmann::json::parse(reply, nullptr, false) : nlohmann::json();
}

bool SwayCompositor::command(const std::string& commands) {
    const nlohmann::json results = request(kRunCommand, commands);
    if (!results.is_array() || results.empty()) return false;
    for (const auto& result : results) {
        if (!result.value("success", false)) return false;
    }
    return true;
}

nlohmann::json SwayCompositor::tree() { return request(kGetTree, ""); }

nlohmann::json SwayCompositor::outputs() {
    nlohmann::json found = request(kGetOutputs, "");
    return found.is_array() ? found : nlohmann::json::array();
}

void SwayCompositor::end() {
    process_.reset();
    if (folder_.empty()) return;
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
    folder_.clear();
}
