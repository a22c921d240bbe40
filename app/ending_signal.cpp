// SPDX-License-Identifier: MIT
#include "app/ending_signal.h"

#include <signal.h>

#include <csignal>
#include <initializer_list>

namespace {

constexpr int kSignalStatusBase = 128;

volatile std::sig_atomic_t g_caught = 0;

void noteSignal(int signal) { g_caught = signal; }

}  // namespace

void catchEndingSignals() {
    for (const int signal : {SIGINT, SIGTERM}) {
        struct sigaction action {};
        if (sigaction(signal, nullptr, &action) != 0 || action.sa_handler != SIG_DFL) continue;
        action.sa_handler = noteSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART | SA_RESETHAND;
        sigaction(signal, &action, nullptr);
    }
}

int endingSignalStatus() { return g_caught == 0 ? 0 : kSignalStatusBase + g_caught; }
