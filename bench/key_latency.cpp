// SPDX-License-Identifier: MIT
// Key to screen, as a user sees it: presses '1' through XTest in the window
// whose caption starts with the given prefix, and times each press to the
// first change of the window (XDamage) that shows the white dot elsewhere.
// Usage: key_latency CAPTION-PREFIX [PRESSES]; prints the median, p90 and
// p99 in milliseconds.

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

#include "bench/window_watch.h"

namespace {

bool moved(const DotPlace& before, const DotPlace& now) {
    if (now.pixels == 0 || before.pixels == 0) return now.pixels != before.pixels;
    return std::hypot(now.x - before.x, now.y - before.y) > 4.0;
}

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const std::size_t at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
    return values[at];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: key_latency CAPTION-PREFIX [PRESSES]\n");
        return 2;
    }
    const int presses = argc > 2 ? std::stoi(argv[2]) : 200;
    WindowWatch watch;
    const auto window = watch.find(argv[1], 10000);
    if (!window) {
        std::fprintf(stderr, "key_latency: no window \"%s...\"\n", argv[1]);
        return 1;
    }
    Display* display = watch.display();
    XSetInputFocus(display, *window, RevertToParent, CurrentTime);
    watch.watch(*window);
    const KeyCode one = XKeysymToKeycode(display, XK_1);
    // Presses fall anywhere in the frame period, as a user's do.
    std::mt19937 random(19);
    std::uniform_int_distribution<int> phaseUs(0, 16667);
    std::vector<double> latencies;
    int missed = 0;
    for (int i = 0; i < presses; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(120) +
                                    std::chrono::microseconds(phaseUs(random)));
        watch.drain();
        const DotPlace before = watch.whiteDot();
        const std::int64_t pressed = nowNs();
        XTestFakeKeyEvent(display, one, True, 0);
        XFlush(display);
        std::optional<double> latency;
        while (!latency) {
            const auto damage = watch.nextDamage(500);
            if (!damage) break;
            if (moved(before, watch.whiteDot())) {
                latency = static_cast<double>(damage->receivedNs - pressed) / 1e6;
            }
        }
        XTestFakeKeyEvent(display, one, False, 0);
        XFlush(display);
        if (latency) {
            latencies.push_back(*latency);
        } else {
            ++missed;
        }
    }
    if (latencies.empty()) {
        std::fprintf(stderr, "key_latency: no press was seen\n");
        return 1;
    }
    std::printf("%s presses %zu (missed %d) median %.1f ms p90 %.1f p99 %.1f\n", argv[1],
                latencies.size(), missed, percentile(latencies, 0.5), percentile(latencies, 0.9),
                percentile(latencies, 0.99));
    return 0;
}
