// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// A program started for a test, with its standard output and error captured
// to files without a name, which nothing can leave behind.
// It gets SIGTERM when the test process dies, however that happens, and the
// destructor ends it (SIGTERM, then SIGKILL if it does not go), so no test
// leaves a program or a server behind.
class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::string& workingDirectory, const std::vector<std::string>& extraEnv);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    // The exit status (128 + signal when a signal ended it), or nothing if it
    // has not ended within the timeout.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);
    // SIGTERM, and SIGKILL if it is still there after the grace time.
    void terminate(std::chrono::milliseconds grace);
    std::string standardError() const;
    std::string standardOutput() const;

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    int stderrFd_ = -1;
    int stdoutFd_ = -1;
};

// Ends every child, the newest first (the program before its server). For a
// test that is about to exit on a fatal error.
void endAllChildren();
