// SPDX-License-Identifier: MIT
// Start-up as a user sees it: from exec to the window's first non-black
// pixels, and from the window's map to them, over several runs of each
// program started in the current directory. The programs start in turns,
// so that a busy spell of a shared host weighs on each alike.
// Usage: first_frame RUNS PROGRAM...; prints each program's medians in ms.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/window_watch.h"

namespace {

// Forks one program at a time, watches the root window for its map and the mapped window for
// damage, and captures the pixels until some are not black. main goes round the programs RUNS
// times, keeps each run's figures in milliseconds and prints them at the end. A run without a
// frame within ten seconds ends the whole measurement with status 1 and no figures.
struct Run {
    double toMap = 0, toFirst = 0;
};

bool anyContent(WindowWatch& watch) {
    const std::vector<std::uint32_t> pixels = watch.capture().pixels;
    return std::any_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p != 0; });
}

std::optional<Run> runOnce(WindowWatch& watch, char* program) {
    Display* display = watch.display();
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    // Events left from the previous program are dropped before the clock starts, so its map cannot
    // pass for this one's.
    watch.drain();
    const std::int64_t start = nowNs();
    const pid_t child = fork();
    if (child == 0) {
        char* argv[] = {program, nullptr};
        execv(program, argv);
        _exit(127);
    }
    std::optional<Run> result;
    std::optional<std::int64_t> mapped;
    const std::int64_t end = start + 10'000'000'000;
    while (!result && nowNs() < end) {
        if (XPending(display) == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        // Taken before the capture, so reading the pixels back adds nothing to the measured time.
        const std::int64_t at = nowNs();
        if (event.type == MapNotify && !mapped) {
            mapped = at;
            watch.watch(event.xmap.window);
            // The window may already show something, so it is looked at without waiting for
            // damage.
            if (anyContent(watch)) result = Run{0, 0};
        } else if (event.type == watch.damageEventBase() + XDamageNotify && mapped) {
            watch.drain();
            if (anyContent(watch)) result = Run{0, 0};
        }
        if (result) {
            // With the start at 1000 ms, the map at 1040 and the content at 1055, toMap is 40 and
            // toFirst 55.
            result->toMap = static_cast<double>(*mapped - start) / 1e6;
            result->toFirst = static_cast<double>(at - start) / 1e6;
        }
    }
    XSelectInput(display, DefaultRootWindow(display), NoEventMask);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    return result;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // The upper middle for an even count: 10, 20, 30, 40 gives 30.
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: first_frame RUNS PROGRAM...\n");
        return 2;
    }
    const int runs = std::stoi(argv[1]);
    const int programs = argc - 2;
    WindowWatch watch;
    std::vector<std::vector<double>> toFirst(programs), mapToFirst(programs);
    for (int i = 0; i < runs; ++i) {
        for (int p = 0; p < programs; ++p) {
            const auto run = runOnce(watch, argv[2 + p]);
            if (!run) {
                std::fprintf(stderr, "first_frame: no frame from %s\n", argv[2 + p]);
                return 1;
            }
            toFirst[p].push_back(run->toFirst);
            // Subtracted within each run, so the printed figure is the median of differences, not
            // the difference of medians.
            mapToFirst[p].push_back(run->toFirst - run->toMap);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    }
    for (int p = 0; p < programs; ++p) {
        std::printf(
            "%s runs %d exec to first frame median %.1f ms (min %.1f); map to first frame %.1f\n",
            argv[2 + p], runs, median(toFirst[p]),
            *std::min_element(toFirst[p].begin(), toFirst[p].end()), median(mapToFirst[p]));
    }
    return 0;
}
