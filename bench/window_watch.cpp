// SPDX-License-Identifier: MIT
#include "bench/window_watch.h"

#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

// Follows one X window at a time through its damage and reads its pixels back, with times in
// nanoseconds of the monotonic clock. find only looks a window up by caption; watch chooses the
// one that capture and whiteDot read and whose damage is reported. Damage is reported when it goes
// from empty to non-empty, so nextDamage and drain subtract it to let a later change report. Both
// take events from the one queue and discard those they don't want.
std::int64_t nowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

namespace {

// The watched window goes with its program, and its damage with it; what
// is asked of them afterwards fails harmlessly.
int ignoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

// The error handler holds for the whole process, not just this connection. A missing display or
// extension ends the program instead of throwing.
WindowWatch::WindowWatch() {
    XSetErrorHandler(ignoreError);
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) {
        std::fprintf(stderr, "cannot open display \"%s\"\n", XDisplayName(nullptr));
        std::exit(1);
    }
    int error = 0;
    if (!XDamageQueryExtension(display_, &damageEvent_, &error)) {
        std::fprintf(stderr, "the server has no DAMAGE extension\n");
        std::exit(1);
    }
}

WindowWatch::~WindowWatch() {
    if (damage_ != 0) XDamageDestroy(display_, damage_);
    XCloseDisplay(display_);
}

std::optional<Window> WindowWatch::find(const std::string& prefix, int timeoutMs) {
    return findWindow(display_, prefix, std::nullopt, std::chrono::milliseconds(timeoutMs));
}

void WindowWatch::watch(Window window) {
    if (damage_ != 0) XDamageDestroy(display_, damage_);
    window_ = window;
    damage_ = XDamageCreate(display_, window, XDamageReportNonEmpty);
    // Waits until the server has handled the requests, so changes after the return are tracked.
    XSync(display_, False);
}

std::optional<WindowWatch::Change> WindowWatch::nextDamage(int timeoutMs) {
    const std::int64_t end = nowNs() + std::int64_t{timeoutMs} * 1'000'000;
    for (;;) {
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type != damageEvent_ + XDamageNotify) continue;
            const Change seen{nowNs(), reinterpret_cast<XDamageNotifyEvent&>(event).timestamp};
            // Taken whole, so that the next change reports again.
            XDamageSubtract(display_, damage_, 0, 0);
            // The subtraction would otherwise sit in Xlib's buffer while the caller does something
            // else.
            XFlush(display_);
            return seen;
        }
        const std::int64_t left = end - nowNs();
        if (left <= 0) return std::nullopt;
        pollfd fd{ConnectionNumber(display_), POLLIN, 0};
        // Rounded up, since 0.4 ms left would become a timeout of 0 and spin. Waking proves
        // nothing by itself, so the loop checks the queue again.
        poll(&fd, 1, static_cast<int>(left / 1'000'000) + 1);
    }
}

void WindowWatch::drain() {
    if (damage_ != 0) XDamageSubtract(display_, damage_, 0, 0);
    // Brings in what the server has already sent, so that the loop below discards it too, whatever
    // its type.
    XSync(display_, False);
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
    }
}

DotPlace WindowWatch::whiteDot() {
    const Picture picture = capture();
    const std::vector<std::uint32_t>& pixels = picture.pixels;
    const auto width = static_cast<std::size_t>(picture.width);
    DotPlace dot;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Near white in every channel: the selected particle; no other
        // colour of the scene has much of all three.
        const std::uint32_t p = pixels[i];
        if ((p >> 16 & 0xFF) >= 0xE0 && (p >> 8 & 0xFF) >= 0xE0 && (p & 0xFF) >= 0xE0) {
            ++dot.pixels;
            dot.x += static_cast<double>(i % width);
            dot.y += static_cast<double>(i / width);
        }
    }
    if (dot.pixels > 0) {
        dot.x /= dot.pixels;
        dot.y /= dot.pixels;
    }
    return dot;
}
