// SPDX-License-Identifier: MIT
// Present on a real X11 window, on both presentation paths: a frame that
// repeats is not put again, and an Expose makes the next Present put it even
// so, also one that comes before Present first asks about the window; on the
// X11 path with and without the retrace wait after the put (the program
// waits, at an interval of one).

// Before Xlib, whose macros (None, Bool) would break gtest's templates.
#include <gtest/gtest.h>

#include <SDL.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <ostream>
#include <string>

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

struct Presenting {
    const char* path;  // VELMORA_PRESENT, unset for the path chosen by default
    UINT interval;
    const char* name;
};

// Named by the case; its bytes would make an unstable test name.
void PrintTo(const Presenting& presenting, std::ostream* out) { *out << presenting.name; }

// Paints the window over from outside, which sends the program no Expose.
void paintOver(Display* display, Window window) {
    const GC gc = XCreateGC(display, window, 0, nullptr);
    XSetForeground(display, gc, kPaintedOver);
    XFillRectangle(display, window, gc, 0, 0, 800, 600);
    XFreeGC(display, gc);
    XSync(display, False);
}

// An Expose of the whole window, as when a window above it goes away.
void expose(Display* display, Window window) {
    XClearArea(display, window, 0, 0, 0, 0, True);
    XSync(display, False);
}

class WindowRepaint : public testing::TestWithParam<Presenting> {};

TEST_P(WindowRepaint, ExposeAfterRepeatedFramesPutsTheFrameAgain) {
    XDisplay server;
    setenv("DISPLAY", server.name().c_str(), 1);
    if (GetParam().path != nullptr) setenv("VELMORA_PRESENT", GetParam().path, 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_NE(SDL_SetVideoMode(800, 600, 0, SDL_DOUBLEBUF), nullptr) << SDL_GetError();
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS parameters = systemParameters(GetParam().interval);
    IDirect3DDevice9* device = createTestDevice(d3d, parameters);
    ASSERT_NE(device, nullptr);
    Display* display = XOpenDisplay(server.name().c_str());
    ASSERT_NE(display, nullptr);
    const Window window = querySdlWindowInfo().x11Window;
    ASSERT_NE(window, 0u);

    // As the program's frame: SDL queues the window's events when polled.
    const auto frame = [&] {
        SDL_PumpEvents();
        EXPECT_EQ(
            device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kFrameColor, 1.0f, 0),
            S_OK);
        EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
    };
    // Lost before the first repeated frame, when Present has not yet asked
    // about the window: the repeat is put all the same.
    frame();
    paintOver(display, window);
    expose(display, window);
    frame();
    EXPECT_EQ(pixelsShowing(display, window, kFrameColor), 800 * 600);

    for (int i = 0; i < 4; ++i) frame();
    EXPECT_EQ(pixelsShowing(display, window, kFrameColor), 800 * 600);

    // Painted over behind the program's back: the same frames are not put
    // again, so the paint stays.
    paintOver(display, window);
    frame();
    frame();
    EXPECT_EQ(pixelsShowing(display, window, kPaintedOver), 800 * 600);

    // An Expose of the whole window, after a key: the next frame is put
    // though it repeats, and SDL's queue still holds both events, the key
    // first, for the program's own loop.
    SDL_Event queued;
    while (SDL_PollEvent(&queued) != 0) {}
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_p;
    ASSERT_EQ(SDL_PushEvent(&key), 0);
    expose(display, window);
    frame();
    EXPECT_EQ(pixelsShowing(display, window, kFrameColor), 800 * 600);
    SDL_Event events[2] = {};
    ASSERT_EQ(SDL_PeepEvents(events, 2, SDL_PEEKEVENT, SDL_ALLEVENTS), 2);
    EXPECT_EQ(events[0].type, SDL_KEYDOWN);
    EXPECT_EQ(events[0].key.keysym.sym, SDLK_p);
    EXPECT_EQ(events[1].type, SDL_VIDEOEXPOSE);

    XCloseDisplay(display);
    EXPECT_EQ(device->Release(), 0u);
    EXPECT_EQ(d3d->Release(), 0u);
    SDL_Quit();
    unsetenv("VELMORA_PRESENT");
}

INSTANTIATE_TEST_SUITE_P(
    Paths, WindowRepaint,
    testing::Values(Presenting{nullptr, D3DPRESENT_INTERVAL_IMMEDIATE, "X11NoWait"},
                    Presenting{nullptr, D3DPRESENT_INTERVAL_ONE, "X11RetraceWait"},
                    Presenting{"sdl", D3DPRESENT_INTERVAL_ONE, "SdlRetraceWait"}),
    [](const testing::TestParamInfo<Presenting>& info) { return std::string(info.param.name); });

}  // namespace
