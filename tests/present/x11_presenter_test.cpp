// SPDX-License-Identifier: MIT
// The X11 presenter against private Xvfb servers: what the window shows is
// read back with XGetImage and compared pixel for pixel.

#include "platform/present/x11_presenter.h"

// Before Xlib, whose macros (None, Bool) would break gtest's templates.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/window_pixel_values.h"
#include "tests/support/xvfb_server.h"

namespace {

constexpr int kWidth = 64, kHeight = 48;

// Set in a child that is to die as a SIGKILL would end it while the server
// attaches the shared memory.
bool g_killDuringAttach = false;

}  // namespace

// Stands in for Xext's on the way to it, for the test that ends the process there.
extern "C" Bool XShmAttach(Display* display, XShmSegmentInfo* shared) {
    if (g_killDuringAttach) raise(SIGKILL);
    using Attach = Bool (*)(Display*, XShmSegmentInfo*);
    static const auto real = reinterpret_cast<Attach>(dlsym(RTLD_NEXT, "XShmAttach"));
    return real(display, shared);
}

namespace {

// An Xvfb that picks its own display number (-displayfd); with isolateIpc it
// runs in an IPC namespace of its own, so it cannot attach our shared memory,
// as a server on another machine cannot.
class Server {
public:
    Server(const std::string& depth, bool isolateIpc)
        : xvfb_("256x192x" + depth, isolateIpc
                                        ? std::vector<std::string>{"/usr/bin/unshare", "--ipc"}
                                        : std::vector<std::string>{}) {
        if (!xvfb_.name().empty()) display_ = XOpenDisplay(xvfb_.name().c_str());
    }
    ~Server() {
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    Display* display() const { return display_; }
    const std::string& name() const { return xvfb_.name(); }

    Window mappedWindow(int width = kWidth, int height = kHeight) {
        const Window window = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0,
                                                  static_cast<unsigned>(width),
                                                  static_cast<unsigned>(height), 0, 0, 0);
        XSelectInput(display_, window, StructureNotifyMask);
        XMapWindow(display_, window);
        XEvent event;
        do XNextEvent(display_, &event);
        while (event.type != MapNotify);
        return window;
    }

    // The window's pixel values as the server holds them, row by row.
    std::vector<std::uint32_t> shown(Window window, int* width = nullptr, int* height = nullptr) {
        int w = 0, h = 0;
        auto values = windowPixelValues(display_, window, &w, &h);
        if (width != nullptr) *width = w;
        if (height != nullptr) *height = h;
        return values;
    }

private:
    XvfbServer xvfb_;  // ended after the connection is closed
    Display* display_ = nullptr;
};

// One channel of a pixel value back on the 0..255 scale.
double level(std::uint32_t value, unsigned long mask) {
    const unsigned long full = mask >> std::countr_zero(mask);
    return static_cast<double>((value & mask) >> std::countr_zero(mask)) * 255.0 /
           static_cast<double>(full);
}

// How far the shown value is from the 0xRRGGBB colour, in steps of the
// visual's coarsest channel: below 1 is as close as the depth can show.
double stepsOff(std::uint32_t shown, std::uint32_t rgb, const Visual* visual) {
    double worst = 0;
    for (auto [mask, value] : {std::pair{visual->red_mask, (rgb >> 16) & 0xFF},
                               std::pair{visual->green_mask, (rgb >> 8) & 0xFF},
                               std::pair{visual->blue_mask, rgb & 0xFF}}) {
        const double step = 255.0 / static_cast<double>(mask >> std::countr_zero(mask));
        worst = std::max(worst, std::abs(level(shown, mask) - value) / step);
    }
    return worst;
}

// Every window pixel against the frame's colour expected there; the first
// one that is off by a quantisation step or more, or "" where all are close.
std::string firstMisfit(const std::vector<std::uint32_t>& shown,
                        const std::vector<std::uint32_t>& expected, const Visual* visual) {
    if (shown.size() != expected.size()) return "sizes differ";
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (stepsOff(shown[i], expected[i], visual) >= 1.0) {
            std::ostringstream out;
            out << "pixel " << i << " shows " << std::hex << shown[i] << " for " << expected[i];
            return out.str();
        }
    }
    return "";
}

// X8R8G8B8 with junk in the unused byte, which the window must not show.
std::vector<std::uint32_t> drawPattern(std::uint32_t* pixels, std::uint32_t seed) {
    std::vector<std::uint32_t> expected;
    for (int i = 0; i < kWidth * kHeight; ++i) {
        const std::uint32_t rgb = (static_cast<std::uint32_t>(i) * 2654435761u + seed) & 0xFFFFFF;
        pixels[i] = 0xA5000000u | rgb;
        expected.push_back(rgb);
    }
    return expected;
}

using d3d::X11Presenter;
using Transport = X11Presenter::Transport;

struct Case {
    const char* name;
    const char* depth;
    bool isolateIpc;
    bool allowSharedMemory;
    Transport expected;
};

class PutsFrames : public testing::TestWithParam<Case> {};

TEST_P(PutsFrames, WindowShowsEachFrameAsCloselyAsItsDepthCan) {
    const Case& c = GetParam();
    Server server(c.depth, c.isolateIpc);
    if (server.display() == nullptr && c.isolateIpc)
        GTEST_SKIP() << "unshare --ipc is not permitted here";
    ASSERT_NE(server.display(), nullptr);
    const Visual* visual = DefaultVisual(server.display(), 0);
    const Window window = server.mappedWindow();
    auto presenter =
        X11Presenter::create(server.display(), window, kWidth, kHeight, c.allowSharedMemory);
    ASSERT_NE(presenter, nullptr);
    EXPECT_EQ(presenter->transport(), c.expected);
    EXPECT_EQ(server.shown(window), std::vector<std::uint32_t>(kWidth * kHeight, 0))
        << "zero before any put";

    const auto first = drawPattern(presenter->pixels(), 1);
    ASSERT_TRUE(presenter->put());
    EXPECT_EQ(firstMisfit(server.shown(window), first, visual), "");
    // The next frame is written into the same memory once put has returned.
    const auto second = drawPattern(presenter->pixels(), 0x123456);
    ASSERT_TRUE(presenter->put());
    EXPECT_EQ(firstMisfit(server.shown(window), second, visual), "");
    // Unmapped and mapped again, the window has lost its contents; the next put shows them.
    XUnmapWindow(server.display(), window);
    XMapWindow(server.display(), window);
    ASSERT_TRUE(presenter->put());
    EXPECT_EQ(firstMisfit(server.shown(window), second, visual), "");
}

INSTANTIATE_TEST_SUITE_P(
    TransportsAndDepths, PutsFrames,
    testing::Values(Case{"SharedMemory", "24", false, true, Transport::SharedMemory},
                    Case{"SocketWhenAsked", "24", false, false, Transport::Socket},
                    Case{"SocketWhenTheServerCannotAttach", "24", true, true, Transport::Socket},
                    Case{"Depth16", "16", false, true, Transport::SharedMemory},
                    Case{"Depth16OverTheSocket", "16", false, false, Transport::Socket},
                    Case{"Depth15", "15", false, true, Transport::SharedMemory},
                    Case{"Depth30", "30", false, true, Transport::SharedMemory},
                    Case{"Depth30OverTheSocket", "30", false, false, Transport::Socket}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Each frame pixel coded by its place (never black), so that a window pixel
// tells where it came from.
void drawPlaces(std::uint32_t* pixels) {
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            pixels[y * kWidth + x] = 0x5A800000u | static_cast<std::uint32_t>(y << 8 | x);
    }
}

// The window's pixel value for 0xRRGGBB: each channel's top bits where the
// visual's channels have up to 8.
std::uint32_t windowValue(std::uint32_t rgb, const Visual* visual) {
    std::uint32_t value = 0;
    for (auto [mask, level] : {std::pair{visual->red_mask, (rgb >> 16) & 0xFF},
                               std::pair{visual->green_mask, (rgb >> 8) & 0xFF},
                               std::pair{visual->blue_mask, rgb & 0xFF}}) {
        const int bits = std::popcount(mask);
        value |= static_cast<std::uint32_t>((level >> (8 - bits)) << std::countr_zero(mask));
    }
    return value;
}

// The frame fitted to a window of width x height by the nearest pixel: scaled
// alike both ways to the largest whole size that fits (rounded), centred (the
// odd pixel of the bars to the right and below), black around it; each
// window pixel inside shows the frame pixel its place falls on.
std::vector<std::uint32_t> fittedReference(const std::uint32_t* frame, int width, int height,
                                           const Visual* visual) {
    const double scale =
        std::min(static_cast<double>(width) / kWidth, static_cast<double>(height) / kHeight);
    const int pictureWidth = static_cast<int>(std::lround(kWidth * scale));
    const int pictureHeight = static_cast<int>(std::lround(kHeight * scale));
    const int left = (width - pictureWidth) / 2, top = (height - pictureHeight) / 2;
    std::vector<std::uint32_t> expected(static_cast<std::size_t>(width) * height, 0);
    for (int y = top; y < top + pictureHeight; ++y) {
        for (int x = left; x < left + pictureWidth; ++x) {
            const int fx = (x - left) * kWidth / pictureWidth;
            const int fy = (y - top) * kHeight / pictureHeight;
            expected[static_cast<std::size_t>(y) * width + x] =
                windowValue(frame[fy * kWidth + fx] & 0xFFFFFF, visual);
        }
    }
    return expected;
}

// Every window pixel against the reference; how many differ, and the first.
void expectFittedToTheWindow(Server& server, Window window, int width, int height,
                             const std::uint32_t* frame) {
    int shownWidth = 0, shownHeight = 0;
    const auto shown = server.shown(window, &shownWidth, &shownHeight);
    ASSERT_EQ(shownWidth, width);
    ASSERT_EQ(shownHeight, height);
    const auto expected = fittedReference(frame, width, height, DefaultVisual(server.display(), 0));
    int wrong = 0;
    std::ostringstream first;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] == expected[i]) continue;
        if (wrong++ == 0) {
            first << "first at " << i % width << "," << i / width << ": " << std::hex << shown[i]
                  << " for " << expected[i];
        }
    }
    EXPECT_EQ(wrong, 0) << "of " << width << "x" << height << "; " << first.str();
}

struct Segment {
    long id = 0, size = 0;
};

// The shared memory segments a process made, each listed until both sides
// have detached it.
std::vector<Segment> segmentsMadeBy(pid_t process) {
    // Columns: key shmid perms size cpid ...
    std::ifstream segments("/proc/sysvipc/shm");
    std::string line;
    std::getline(segments, line);
    std::vector<Segment> made;
    while (std::getline(segments, line)) {
        std::istringstream fields(line);
        long key = 0, id = 0, perms = 0, size = 0, creator = 0;
        fields >> key >> id >> perms >> size >> creator;
        if (creator == process) made.push_back({id, size});
    }
    return made;
}

// The sizes of this process's own segments, smallest first (the listing
// goes by id, which the kernel reuses).
std::vector<long> ownSegments() {
    std::vector<long> sizes;
    for (const Segment& segment : segmentsMadeBy(getpid())) sizes.push_back(segment.size);
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

TEST(X11Presenter, FillsAWindowLargerThanTheFrame) {
    Server server("24", false);
    ASSERT_NE(server.display(), nullptr);
    const Window window = server.mappedWindow(kWidth * 2, kHeight * 2);
    auto presenter = X11Presenter::create(server.display(), window, kWidth, kHeight);
    ASSERT_NE(presenter, nullptr);
    drawPlaces(presenter->pixels());
    ASSERT_TRUE(presenter->put());
    // Twice the size: each frame pixel as a block of two by two.
    const auto shown = server.shown(window);
    int wrong = 0;
    for (int y = 0; y < kHeight * 2; ++y) {
        for (int x = 0; x < kWidth * 2; ++x) {
            wrong += (shown[static_cast<std::size_t>(y * kWidth * 2 + x)] & 0xFFFFFF) !=
                     (presenter->pixels()[(y / 2) * kWidth + x / 2] & 0xFFFFFF);
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The window resized by someone else between puts (a tiling window manager),
// larger, of other shapes, smaller, back to the frame's size: each put fits
// the frame to it.
TEST(X11Presenter, FillsTheWindowAfterEachResize) {
    for (const char* depth : {"24", "16"}) {
        SCOPED_TRACE(depth);
        Server server(depth, false);
        ASSERT_NE(server.display(), nullptr);
        const Window window = server.mappedWindow();
        auto presenter = X11Presenter::create(server.display(), window, kWidth, kHeight);
        ASSERT_NE(presenter, nullptr);
        drawPlaces(presenter->pixels());
        for (auto [width, height] :
             {std::pair{150, 70}, std::pair{64, 100}, std::pair{40, 30}, std::pair{64, 48}}) {
            XResizeWindow(server.display(), window, static_cast<unsigned>(width),
                          static_cast<unsigned>(height));
            XSync(server.display(), False);
            ASSERT_TRUE(presenter->put());
            expectFittedToTheWindow(server, window, width, height, presenter->pixels());
        }
    }
}

// A window whose scaled image would pass the cap is filled in bands of rows
// through an image of the cap's size (here 7 rows, which do not fall on the
// frame's rows), over either transport; back at the frame's size only the
// frame's own memory is left.
TEST(X11Presenter, FillsAWindowPastTheImageCapInBandsAndFreesItsImageAfter) {
    constexpr int kLarge = 250, kTall = 180;
    for (bool sharedMemory : {true, false}) {
        SCOPED_TRACE(sharedMemory ? "shared memory" : "socket");
        Server server("24", false);
        ASSERT_NE(server.display(), nullptr);
        const Window window = server.mappedWindow();
        auto presenter = X11Presenter::create(server.display(), window, kWidth, kHeight,
                                              sharedMemory, nullptr, kLarge * 4 * 7);
        ASSERT_NE(presenter, nullptr);
        drawPlaces(presenter->pixels());
        for (auto [width, height] : {std::pair{kLarge, kTall}, std::pair{kLarge, 60}}) {
            XResizeWindow(server.display(), window, static_cast<unsigned>(width),
                          static_cast<unsigned>(height));
            XSync(server.display(), False);
            ASSERT_TRUE(presenter->put());
            expectFittedToTheWindow(server, window, width, height, presenter->pixels());
            if (sharedMemory)
                EXPECT_EQ(ownSegments(), (std::vector<long>{kLarge * 4 * 7, kWidth * kHeight * 4}));
        }
        XResizeWindow(server.display(), window, kWidth, kHeight);
        XSync(server.display(), False);
        ASSERT_TRUE(presenter->put());
        expectFittedToTheWindow(server, window, kWidth, kHeight, presenter->pixels());
        if (sharedMemory) EXPECT_EQ(ownSegments(), (std::vector<long>{kWidth * kHeight * 4}));
    }
}

// Ended by SIGKILL while the server attaches the frame's shared memory, the
// process leaves no segment behind: it was marked for removal beforehand.
TEST(X11Presenter, KilledWhileTheServerAttachesLeavesNoSegment) {
    Server server("24", false);
    ASSERT_NE(server.display(), nullptr);
    const Window window = server.mappedWindow();
    const pid_t child = fork();
    if (child == 0) {
        Display* own = XOpenDisplay(server.name().c_str());
        g_killDuringAttach = true;
        X11Presenter::create(own, window, kWidth, kHeight);
        _exit(0);  // not reached when the attach was tried
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the attach was not tried";
    for (const Segment& left : segmentsMadeBy(child)) {
        ADD_FAILURE() << "segment " << left.id << " of " << left.size << " bytes left";
        shmctl(static_cast<int>(left.id), IPC_RMID, nullptr);
    }
}

TEST(X11Presenter, SaysWhyItRefuses) {
    Server server("8", false);  // PseudoColor: pixels are colour map indices
    ASSERT_NE(server.display(), nullptr);
    const char* why = nullptr;
    EXPECT_EQ(
        X11Presenter::create(server.display(), server.mappedWindow(), kWidth, kHeight, true, &why),
        nullptr);
    EXPECT_STREQ(why,
                 "the window's visual is not true or direct colour with one run of bits a channel");
    EXPECT_EQ(X11Presenter::create(nullptr, 0, kWidth, kHeight, true, &why), nullptr);
    EXPECT_STREQ(why, "the video driver has no X11 window");
}

}  // namespace
