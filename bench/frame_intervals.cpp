// SPDX-License-Identifier: MIT
// How evenly a program's frames reach its window: the server's time of each
// change of the window (XDamage) over a span, and how many intervals between
// them exceed 20 ms; the same for the times this client received them. A push key is pressed every
// few seconds so that a program that leaves a still picture alone keeps drawing. Usage:
// frame_intervals CAPTION-PREFIX [SECONDS]

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "bench/window_watch.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: frame_intervals CAPTION-PREFIX [SECONDS]\n");
        return 2;
    }
    const int seconds = argc > 2 ? std::stoi(argv[2]) : 60;
    WindowWatch watch;
    const auto window = watch.find(argv[1], 10000);
    if (!window) {
        std::fprintf(stderr, "frame_intervals: no window \"%s...\"\n", argv[1]);
        return 1;
    }
    Display* display = watch.display();
    XSetInputFocus(display, *window, RevertToParent, CurrentTime);
    watch.watch(*window);
    const KeyCode push = XKeysymToKeycode(display, XK_Up);
    const std::int64_t start = nowNs(), end = start + std::int64_t{seconds} * 1'000'000'000;
    std::int64_t nextPush = start;
    std::optional<WindowWatch::Change> last;
    long intervals = 0, over20 = 0, receivedOver20 = 0;
    unsigned long longest = 0;
    while (nowNs() < end) {
        if (nowNs() >= nextPush) {
            XTestFakeKeyEvent(display, push, True, 0);
            XTestFakeKeyEvent(display, push, False, 0);
            XFlush(display);
            nextPush += 3'000'000'000;
        }
        const auto damage = watch.nextDamage(100);
        if (!damage) continue;
        if (last) {
            const unsigned long interval = damage->serverMs - last->serverMs;
            ++intervals;
            over20 += interval > 20;
            receivedOver20 += damage->receivedNs - last->receivedNs > 20'000'000;
            longest = std::max(longest, interval);
        }
        last = damage;
    }
    std::printf("%s intervals %ld over 20 ms %ld longest %lu ms (as received: %ld over 20 ms)\n",
                argv[1], intervals, over20, longest, receivedOver20);
    return 0;
}
