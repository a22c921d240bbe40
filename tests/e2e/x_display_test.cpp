// SPDX-License-Identifier: MIT
// The test's own X server: started and ended without leaving anything on
// the machine, and not outliving the test when the connection breaks or the
// test is killed.

#include <gtest/gtest.h>
// After gtest: Xlib's macros clash with its names.
#include "tests/e2e/x_display.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <thread>

namespace {

// The identity of the server's socket: another server may take the number as
// soon as ours is gone, and the file system may give its new socket the same
// inode, but not the same change time.
struct SocketIdentity {
    ino_t inode;
    timespec changed;
    bool operator==(const SocketIdentity& other) const {
        return inode == other.inode && changed.tv_sec == other.changed.tv_sec &&
               changed.tv_nsec == other.changed.tv_nsec;
    }
};

std::optional<SocketIdentity> socketIdentity(const std::string& displayName) {
    struct stat info {};
    if (stat(("/tmp/.X11-unix/X" + displayName.substr(1)).c_str(), &info) != 0) return std::nullopt;
    return SocketIdentity{info.st_ino, info.st_ctim};
}

bool gone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

TEST(XDisplayTest, EndsItsServerAndLeavesNoSocket) {
    std::string name;
    std::optional<SocketIdentity> socket;
    pid_t server = -1;
    {
        XDisplay x;
        name = x.name();
        server = x.serverPid();
        socket = socketIdentity(name);
        ASSERT_TRUE(socket.has_value()) << name;
        int px = 0, py = 0;
        x.pointer(&px, &py);  // a round trip: the connection is to that server
    }
    EXPECT_TRUE(gone(server));
    EXPECT_NE(socketIdentity(name), socket) << "the socket of " << name << " is left behind";
}

TEST(XDisplayTest, UsesTheServerNamedFromOutside) {
    XDisplay outer;
    ASSERT_EQ(setenv("VELMORA_E2E_DISPLAY", outer.name().c_str(), 1), 0);
    {
        XDisplay inner;
        EXPECT_EQ(inner.name(), outer.name());
        EXPECT_EQ(inner.serverPid(), -1);
    }
    unsetenv("VELMORA_E2E_DISPLAY");
    EXPECT_FALSE(gone(outer.serverPid())) << "a server it did not start was ended";
}

TEST(XDisplayDeathTest, ABrokenConnectionEndsTheChildrenAndTheTest) {
    char pids[] = "/tmp/velmora-e2e-pids-XXXXXX";
    const int fd = mkstemp(pids);
    ASSERT_GE(fd, 0);
    close(fd);
    const auto loseTheServer = [&pids] {
        XDisplay x;
        ChildProcess program("/bin/sleep", {"600"}, "", {});
        std::ofstream(pids) << x.serverPid() << ' ' << program.pid() << '\n';
        kill(x.serverPid(), SIGTERM);  // the server goes away under the test
        int px = 0, py = 0;
        for (;;) x.pointer(&px, &py);
    };
    EXPECT_EXIT(loseTheServer(), ::testing::ExitedWithCode(1), "connection to X server .* broke");
    pid_t server = -1, program = -1;
    std::ifstream(pids) >> server >> program;
    std::remove(pids);
    ASSERT_GT(program, 0);
    // Reaped by the test before it exited, so gone at once, not a zombie.
    EXPECT_TRUE(gone(server));
    EXPECT_TRUE(gone(program));
}

// Whether the pipe reaches its end (every writer gone) before the deadline;
// what comes through is read and dropped.
bool reachesItsEnd(int fd, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
        char chunk[256];
        if (read(fd, chunk, sizeof chunk) <= 0) return true;
    }
}

// A test process killed outright, as a crash ends it: its server ends too,
// and nothing it started keeps its output open, so the test runner, which
// reads that output to its end, is not left waiting.
TEST(XvfbServerTest, ATestKilledOutrightLeavesNoServerAndNoOutputHeld) {
    using namespace std::chrono_literals;
    // The orphaned server is handed to this process, which can then reap it.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    int output[2], report[2];
    ASSERT_EQ(pipe(output), 0);
    ASSERT_EQ(pipe(report), 0);
    std::fflush(nullptr);
    const pid_t test = fork();
    ASSERT_GE(test, 0);
    if (test == 0) {
        // The test process: its output is the pipe, as a test runner's is.
        dup2(output[1], STDOUT_FILENO);
        dup2(output[1], STDERR_FILENO);
        close(output[0]);
        close(output[1]);
        close(report[0]);
        XvfbServer server("64x48x24");
        const pid_t pid = server.name().empty() ? -1 : server.pid();
        if (write(report[1], &pid, sizeof pid) != sizeof pid) _exit(1);
        for (;;) pause();
    }
    close(output[1]);
    close(report[1]);
    pid_t server = -1;
    const bool reported = read(report[0], &server, sizeof server) == sizeof server;
    close(report[0]);
    kill(test, SIGKILL);
    waitpid(test, nullptr, 0);
    ASSERT_TRUE(reported && server > 0) << "the server did not start";

    const auto deadline = std::chrono::steady_clock::now() + 20s;
    EXPECT_TRUE(reachesItsEnd(output[0], deadline)) << "the test's output is still held open";
    close(output[0]);
    bool ended = false;
    while (!(ended = waitpid(server, nullptr, WNOHANG) == server) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(ended) << "the server outlived its test";
    if (!ended) {
        kill(server, SIGKILL);
        waitpid(server, nullptr, 0);
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
}

}  // namespace
