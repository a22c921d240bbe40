// SPDX-License-Identifier: MIT
// The X server going away while the program is putting a frame to it over
// the socket, not while it waits for a reply: the write fails, and the
// program must still end with its one line and status 1 rather than be
// killed by SIGPIPE without a word. Which of a write and a read meets the
// dead connection first is a race the test cannot steer (a write that
// waits sees the hang-up as an error before it writes), so the running
// program's signal dispositions must show SIGPIPE ignored as well.
//
// The server runs in an IPC namespace of its own, so it cannot attach the
// program's shared memory (as a server on another machine cannot) and
// every frame, 1.92 MB, goes through the socket. The server is stopped, so
// that the program's next frame fills the socket and waits to write the
// rest, and then killed.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "tests/e2e/program_fixture.h"
#include "tests/support/xvfb_server.h"

namespace {

using namespace std::chrono_literals;

// The process's ignored signals, from the SigIgn line of its status.
unsigned long long ignoredSignals(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigIgn:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16);
    }
    ADD_FAILURE() << "no SigIgn line for process " << pid;
    return 0;
}

constexpr const char* kDisplayVariable = "VELMORA_E2E_DISPLAY";

// An Xvfb of the test's own that the fixture's display only connects to, so
// that the test can close its connection and still stop and kill the server.
// Started before the fixture's display, which it is named to through the
// environment; nothing when a server is named from outside.
class OwnServer {
protected:
    OwnServer() {
        if (std::getenv(kDisplayVariable) != nullptr) return;
        server_ = std::make_unique<XvfbServer>(
            "1024x768x24", std::vector<std::string>{"/usr/bin/unshare", "--ipc"});
        if (server_->name().empty()) return;
        display_ = server_->name();
        setenv(kDisplayVariable, display_.c_str(), 1);
    }

    std::string socketPath() const { return "/tmp/.X11-unix/X" + display_.substr(1); }

    // The server's socket as it is while the server runs, so that what it
    // leaves when killed is told from a socket a new server made since.
    void noteSocket() { stat(socketPath().c_str(), &socket_); }
    void removeSocketLeftBehind() {
        struct stat now {};
        if (stat(socketPath().c_str(), &now) == 0 && now.st_ino == socket_.st_ino &&
            now.st_ctim.tv_sec == socket_.st_ctim.tv_sec &&
            now.st_ctim.tv_nsec == socket_.st_ctim.tv_nsec) {
            unlink(socketPath().c_str());
        }
    }

    std::unique_ptr<XvfbServer> server_;
    std::string display_;
    struct stat socket_ {};
};

class SocketTransportLoss : public OwnServer, public ProgramTest {
protected:
    SocketTransportLoss() {
        if (!display_.empty()) unsetenv(kDisplayVariable);
    }
};

TEST_F(SocketTransportLoss, ServerKilledWhileAFrameIsWrittenEndsItWithOneLineAndStatusOne) {
    if (display_.empty()) GTEST_SKIP() << "no server of the test's own to kill";
    start();
    waitForWindow();  // frames reach the window over the socket
    waitFrames(2);
    EXPECT_NE(ignoredSignals(program_->pid()) & 1ull << (SIGPIPE - 1), 0u)
        << "SIGPIPE is not ignored";
    x_.endServer();  // the test's own connection only: the server is not the fixture's
    noteSocket();
    ASSERT_EQ(kill(server_->pid(), SIGSTOP), 0);
    // The body is still swinging, so every frame differs and is put; a
    // frame or two fill the socket and the program waits to write.
    std::this_thread::sleep_for(300ms);
    ASSERT_EQ(kill(server_->pid(), SIGKILL), 0);
    server_->end();  // reaps the killed server
    removeSocketLeftBehind();

    expectExit(1);
    EXPECT_EQ(program_->standardError(),
              "velmora: lost the connection to the X display \"" + display_ + "\"\n");
}

}  // namespace
