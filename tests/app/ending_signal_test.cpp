// SPDX-License-Identifier: MIT
// What SIGINT and SIGTERM do once the program catches them, each in a child
// process, so that the test's own dispositions stay as they were.

#include "app/ending_signal.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace {

struct Ending {
    bool bySignal;
    int number;  // the exit status, or the signal that ended the child
};

template <typename Body>
Ending inChild(Body body) {
    const pid_t child = fork();
    if (child == 0) _exit(body());
    int raw = 0;
    if (child < 0 || waitpid(child, &raw, 0) != child) return {false, -1};
    return WIFSIGNALED(raw) ? Ending{true, WTERMSIG(raw)} : Ending{false, WEXITSTATUS(raw)};
}

TEST(EndingSignal, TheFirstIsNotedTheSecondEndsTheProcess) {
    for (const int signal : {SIGINT, SIGTERM}) {
        const Ending ending = inChild([signal] {
            catchEndingSignals();
            if (endingSignalStatus() != 0) return 1;
            raise(signal);
            if (endingSignalStatus() != 128 + signal) return 2;
            raise(signal);  // the teardown hangs, say
            return 3;
        });
        EXPECT_TRUE(ending.bySignal) << "signal " << signal << ": exit status " << ending.number;
        EXPECT_EQ(ending.number, signal);
    }
}

// A shell starts a job in the background with both ignored.
TEST(EndingSignal, AnIgnoredSignalStaysIgnored) {
    const Ending ending = inChild([] {
        std::signal(SIGINT, SIG_IGN);
        catchEndingSignals();
        raise(SIGINT);
        return endingSignalStatus();
    });
    EXPECT_FALSE(ending.bySignal);
    EXPECT_EQ(ending.number, 0);
}

}  // namespace
