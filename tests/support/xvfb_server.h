// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

// A private Xvfb for a test. It picks a free display number (-displayfd);
// its standard streams are /dev/null and an unnamed file, and it inherits no
// other descriptor of the test, so it never holds the test runner's output
// pipe; and it gets SIGTERM when the thread that started it ends, which a
// crash or a SIGKILL of the test process includes, so it does not outlive
// the test. Start it from the thread that lives as long as it is used (the
// test's main thread).
class XvfbServer {
public:
    // screen: "WIDTHxHEIGHTxDEPTH"; wrapper: a program and its arguments that
    // run Xvfb in its place, such as {"/usr/bin/unshare", "--ipc"}.
    explicit XvfbServer(const std::string& screen, const std::vector<std::string>& wrapper = {},
                        std::chrono::milliseconds startTimeout = std::chrono::seconds(30));
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":N" once the server accepts connections; empty if it did not start.
    const std::string& name() const { return name_; }
    // The server's process, also once ended; -1 if it could not be started.
    pid_t pid() const { return pid_; }
    // What the server printed: why it did not start.
    std::string output() const;
    // SIGTERM, which lets it remove its socket and lock file; SIGKILL if it is
    // still there after a grace time. Waits for it.
    void end();
    // Ends every server of this process: for a test about to exit on a fatal error.
    static void endAll();

private:
    pid_t pid_ = -1;
    bool ended_ = false;
    int output_ = -1;
    std::string name_;
};
