// SPDX-License-Identifier: MIT
#include "tests/e2e/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "tests/support/unnamed_file.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kGrace = 5s;

// The children alive in this process, oldest first.
std::vector<ChildProcess*>& liveChildren() {
    // Pointers are borrowed: the constructor adds one after a successful fork and the destructor
    // removes it.
    static std::vector<ChildProcess*> children;
    return children;
}

// In the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void execChild(const std::string& program, const std::vector<char*>& argv,
                            int stdoutFd, int stderrFd, const std::string& workingDirectory,
                            const std::vector<std::string>& extraEnv, pid_t parent) {
    // Ends with the test process even when that is killed outright.
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) _exit(125);
    signal(SIGPIPE, SIG_DFL);  // the test ignores it; the child must not inherit that
    dup2(stderrFd, STDERR_FILENO);
    dup2(stdoutFd, STDOUT_FILENO);
    const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    dup2(devNull, STDIN_FILENO);
    if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) _exit(126);
    for (const std::string& assignment : extraEnv) putenv(const_cast<char*>(assignment.c_str()));
    execv(program.c_str(), argv.data());
    _exit(127);
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::string& workingDirectory,
                           const std::vector<std::string>& extraEnv) {
    stderrFd_ = openUnnamedFile();
    stdoutFd_ = openUnnamedFile();
    if (stderrFd_ < 0 || stdoutFd_ < 0) {
        close(stderrFd_);
        close(stdoutFd_);
        throw std::runtime_error("cannot make a file for standard output or error");
    }

    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0)
        execChild(program, argv, stdoutFd_, stderrFd_, workingDirectory, extraEnv, parent);
    if (pid_ < 0) {
        close(stderrFd_);
        close(stdoutFd_);
        throw std::runtime_error("fork failed");
    }
    liveChildren().push_back(this);
}

ChildProcess::~ChildProcess() {
    terminate(kGrace);
    close(stderrFd_);
    close(stdoutFd_);
    auto& children = liveChildren();
    children.erase(std::remove(children.begin(), children.end(), this), children.end());
}

bool ChildProcess::running() { return !waitForExit(0ms).has_value(); }

std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Once the status is stored, waitpid is not called again: the child is reaped and its pid may
    // be reused.
    while (!status_) {
        int raw = 0;
        const pid_t done = waitpid(pid_, &raw, WNOHANG);
        if (done == pid_) {
            // A child ended by SIGKILL (9) gives 137.
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            break;
        }
        // Checked after the poll, so a timeout of 0ms still polls once, which running() relies on.
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(10ms);
    }
    return status_;
}

void ChildProcess::terminate(std::chrono::milliseconds grace) {
    // running() also reaps a child that has ended, so no signal goes to a pid that is no longer
    // ours.
    if (!running()) return;
    kill(pid_, SIGTERM);
    if (waitForExit(grace)) return;
    kill(pid_, SIGKILL);
    waitForExit(kGrace);
}

std::string ChildProcess::standardError() const { return readWhole(stderrFd_); }

std::string ChildProcess::standardOutput() const { return readWhole(stdoutFd_); }

void endAllChildren() {
    const std::vector<ChildProcess*> children = liveChildren();
    // terminate leaves the entries listed; a later destructor finds the status stored and sends no
    // signal.
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        (*child)->terminate(kGrace);
}
