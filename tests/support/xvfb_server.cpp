// SPDX-License-Identifier: MIT
#include "tests/support/xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <thread>

#include "tests/support/unnamed_file.h"

namespace {

using namespace std::chrono_literals;

// How long end() waits after SIGTERM before it sends SIGKILL.
constexpr auto kGrace = 5s;
// The constructor passes the same number as the text "3" after -displayfd, so both must change
// together.
constexpr int kDisplayFd = 3;  // the pipe end the server writes its number to

// Holds each server from a successful fork to its destructor, ended ones included; end() does
// nothing the second time.
std::vector<XvfbServer*>& liveServers() {
    static std::vector<XvfbServer*> servers;
    return servers;
}

// In the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void execServer(const std::vector<char*>& argv, int displayFd, int output,
                             pid_t parent) {
    // The death signal covers only a parent that dies after this call. One that died earlier shows
    // as a parent id other than the one taken before the fork.
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) _exit(125);
    // A blocked signal mask and an ignored SIGPIPE would survive exec.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    const int devNull = open("/dev/null", O_RDWR);
    // The display pipe is moved last because descriptor 3 may be the output file: with output 3
    // and pipe ends 4 and 5, stderr has its copy before 5 is put over 3.
    if (devNull < 0 || dup2(devNull, STDIN_FILENO) < 0 || dup2(devNull, STDOUT_FILENO) < 0 ||
        dup2(output >= 0 ? output : devNull, STDERR_FILENO) < 0 ||
        dup2(displayFd, kDisplayFd) < 0 || fcntl(kDisplayFd, F_SETFD, 0) != 0) {
        _exit(125);  // dup2 onto itself would have kept close-on-exec: cleared by hand
    }
    // Also closes what the test opened without close-on-exec.
    close_range(kDisplayFd + 1, ~0U, 0);
    execv(argv[0], argv.data());
    _exit(127);
}

// The display number the server writes once it accepts connections, or
// nothing if it ends or stays silent first.
std::optional<int> readDisplayNumber(int fd, std::chrono::milliseconds timeout) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{fd, POLLIN, 0};
        // The time left is worked out anew each round, so output arriving in pieces cannot stretch
        // the timeout.
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0)
            return std::nullopt;
        char chunk[16];
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got <= 0) return std::nullopt;
        text.append(chunk, static_cast<std::size_t>(got));
        // Waits for the newline because a number can arrive split: "1" and then "2\n" is display
        // 12, not 1.
        if (text.find('\n') != std::string::npos) return std::atoi(text.c_str());
    }
}

}  // namespace

XvfbServer::XvfbServer(const std::string& screen, const std::vector<std::string>& wrapper,
                       std::chrono::milliseconds startTimeout) {
    std::vector<std::string> args = wrapper;
    // -noreset: the server must not reset when its last client leaves.
    for (const char* arg : {"/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0"})
        args.push_back(arg);
    args.push_back(screen);
    for (const char* arg : {"-noreset", "-nolisten", "tcp"}) args.push_back(arg);
    // These pointers lead into the strings of args, which must not change from here on.
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    output_ = openUnnamedFile();
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return;
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) execServer(argv, ends[1], output_, parent);
    // With this copy of the write end open, a server that dies early would never give end of file.
    close(ends[1]);
    if (pid_ > 0) {
        // Listed even if no number comes, since the process may still run and need ending.
        liveServers().push_back(this);
        if (const std::optional<int> number = readDisplayNumber(ends[0], startTimeout)) {
            name_ = std::to_string(*number);
            name_.insert(name_.begin(), ':');  // not ":" + ..., which GCC 12 warns of wrongly
        }
    }
    close(ends[0]);
}

XvfbServer::~XvfbServer() {
    end();
    if (output_ >= 0) close(output_);
    auto& servers = liveServers();
    servers.erase(std::remove(servers.begin(), servers.end(), this), servers.end());
}

std::string XvfbServer::output() const { return readWhole(output_); }

void XvfbServer::end() {
    // Once waited for, the process id may belong to another process, so it must not be signalled
    // again.
    if (pid_ <= 0 || ended_) return;
    ended_ = true;
    kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + kGrace;
    while (waitpid(pid_, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(10ms);
    }
}

void XvfbServer::endAll() {
    for (XvfbServer* server : liveServers()) server->end();
}
