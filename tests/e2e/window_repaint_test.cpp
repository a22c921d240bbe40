// SPDX-License-Identifier: MIT
// Present on a real X11 window: a frame that repeats is not put again, and
// an Expose makes the next Present put it even so, with and without the
// retrace wait after the put (the program waits, at an interval of one).

// Before Xlib, whose macros (None, Bool) would break gtest's templates.
#include <gtest/gtest.h>

#include <SDL.h>
#include <X11/Xutil.h>

#include <cstdlib>

#include "platform/os/sdl_window_info.h"
#include "tests/e2e/x_display.h"
#include "tools/software_device.h"

namespace {

constexpr D3DCOLOR kFrameColor = 0x00336699;
constexpr std::uint32_t kPaintedOver = 0x00C01020;

// How many pixels of the window show rgb, read through a connection of the test's own.
int pixelsShowing(Display* display, Window window, std::uint32_t rgb) {
    XImage* image = XGetImage(display, window, 0, 0, 800, 600, AllPlanes, ZPixmap);
    int count = 0;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) count += (XGetPixel(image, x, y) & 0xFFFFFF) == rgb;
    }
    XDestroyImage(image);
    return count;
}

class WindowRepaint : public testing::TestWithParam<UINT> {};

TEST_P(WindowRepaint, ExposeAfterRepeatedFramesPutsTheFrameAgain) {
    XDisplay server;
    setenv("DISPLAY", server.name().c_str(), 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_NE(SDL_SetVideoMode(800, 600, 0, SDL_DOUBLEBUF), nullptr) << SDL_GetError();
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS parameters = systemParameters(GetParam());
    IDirect3DDevice9* device = createTestDevice(d3d, parameters);
    ASSERT_NE(device, nullptr);
    Display* display = XOpenDisplay(server.name().c_str());
    ASSERT_NE(display, nullptr);
    const Window window = querySdlWindowInfo().x11Window;
    ASSERT_NE(window, 0u);

    const auto frame = [&] {
        EXPECT_EQ(
            device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kFrameColor, 1.0f, 0),
            S_OK);
        EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
    };
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_EQ(pixelsShowing(display, window, kFrameColor), 800 * 600);

    // Painted over behind the program's back, which sends no Expose: the
    // same frames are not put again, so the paint stays.
    const GC gc = XCreateGC(display, window, 0, nullptr);
    XSetForeground(display, gc, kPaintedOver);
    XFillRectangle(display, window, gc, 0, 0, 800, 600);
    XSync(display, False);
    frame();
    frame();
    EXPECT_EQ(pixelsShowing(display, window, kPaintedOver), 800 * 600);

    // An Expose of the whole window: the next frame is put though it repeats.
    XClearArea(display, window, 0, 0, 0, 0, True);
    XSync(display, False);
    frame();
    EXPECT_EQ(pixelsShowing(display, window, kFrameColor), 800 * 600);

    XFreeGC(display, gc);
    XCloseDisplay(display);
    EXPECT_EQ(device->Release(), 0u);
    EXPECT_EQ(d3d->Release(), 0u);
    SDL_Quit();
}

INSTANTIATE_TEST_SUITE_P(Intervals, WindowRepaint,
                         testing::Values(D3DPRESENT_INTERVAL_IMMEDIATE, D3DPRESENT_INTERVAL_ONE),
                         [](const testing::TestParamInfo<UINT>& info) {
                             return info.param == D3DPRESENT_INTERVAL_ONE ? "RetraceWait"
                                                                          : "NoWait";
                         });

}  // namespace
