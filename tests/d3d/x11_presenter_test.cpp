// The X11 presenter against private Xvfb servers: what the window shows is
// read back with XGetImage and compared pixel for pixel.

#include "platform/d3d/x11_presenter.h"

// Before Xlib, whose macros (None, Bool) would break gtest's templates.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/xvfb_server.h"

namespace {

constexpr int kWidth = 64, kHeight = 48;

// An Xvfb that picks its own display number (-displayfd); with isolateIpc it
// runs in an IPC namespace of its own, so it cannot attach our shared memory,
// as a server on another machine cannot.
class Server {
public:
    Server(const std::string& depth, bool isolateIpc)
        : xvfb_("64x48x" + depth, isolateIpc ? std::vector<std::string>{"/usr/bin/unshare", "--ipc"}
                                             : std::vector<std::string>{}) {
        if (!xvfb_.name().empty()) display_ = XOpenDisplay(xvfb_.name().c_str());
    }
    ~Server() {
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    Display* display() const { return display_; }

    Window mappedWindow() {
        const Window window = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0,
                                                  kWidth, kHeight, 0, 0, 0);
        XSelectInput(display_, window, StructureNotifyMask);
        XMapWindow(display_, window);
        XEvent event;
        do XNextEvent(display_, &event);
        while (event.type != MapNotify);
        return window;
    }

    std::vector<std::uint32_t> shown(Window window) {
        XImage* image = XGetImage(display_, window, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
        std::vector<std::uint32_t> rgb;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x)
                rgb.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
        }
        XDestroyImage(image);
        return rgb;
    }

private:
    XvfbServer xvfb_;  // ended after the connection is closed
    Display* display_ = nullptr;
};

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
    bool isolateIpc;
    bool allowSharedMemory;
    Transport expected;
};

class PutsFrames : public testing::TestWithParam<Case> {};

TEST_P(PutsFrames, WindowShowsEachFrameExactly) {
    const Case& c = GetParam();
    Server server("24", c.isolateIpc);
    if (server.display() == nullptr && c.isolateIpc)
        GTEST_SKIP() << "unshare --ipc is not permitted here";
    ASSERT_NE(server.display(), nullptr);
    const Window window = server.mappedWindow();
    auto presenter =
        X11Presenter::create(server.display(), window, kWidth, kHeight, c.allowSharedMemory);
    ASSERT_NE(presenter, nullptr);
    EXPECT_EQ(presenter->transport(), c.expected);
    EXPECT_EQ(server.shown(window), std::vector<std::uint32_t>(kWidth * kHeight, 0))
        << "zero before any put";

    const auto first = drawPattern(presenter->pixels(), 1);
    ASSERT_TRUE(presenter->put());
    EXPECT_EQ(server.shown(window), first);
    // The next frame is written into the same memory once put has returned.
    const auto second = drawPattern(presenter->pixels(), 0x123456);
    ASSERT_TRUE(presenter->put());
    EXPECT_EQ(server.shown(window), second);
    // Unmapped and mapped again, the window has lost its contents; the next put shows them.
    XUnmapWindow(server.display(), window);
    XMapWindow(server.display(), window);
    ASSERT_TRUE(presenter->put());
    EXPECT_EQ(server.shown(window), second);
}

INSTANTIATE_TEST_SUITE_P(
    Transports, PutsFrames,
    testing::Values(Case{"SharedMemory", false, true, Transport::SharedMemory},
                    Case{"SocketWhenAsked", false, false, Transport::Socket},
                    Case{"SocketWhenTheServerCannotAttach", true, true, Transport::Socket}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(X11Presenter, RefusesVisualsThatDoNotTakeX8R8G8B8) {
    Server server("16", false);
    ASSERT_NE(server.display(), nullptr);
    EXPECT_EQ(X11Presenter::create(server.display(), server.mappedWindow(), kWidth, kHeight),
              nullptr);
}

}  // namespace
