// SPDX-License-Identifier: MIT
#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/os/window_state.h"
#include "platform/os/windows.h"

namespace {

// SDL's window under the dummy driver, open for each test.
class SdlWindow : public ::testing::Test {
protected:
    // The driver variable must be set before video starts. SDL_Init(0) starts no subsystem;
    // SDL_SetVideoMode then brings video up itself. A failed assertion here skips the test body,
    // but TearDown still runs.
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(0), 0) << SDL_GetError();
        ASSERT_NE(SDL_SetVideoMode(800, 600, 0, SDL_DOUBLEBUF), nullptr) << SDL_GetError();
        window = GetActiveWindow();
        ASSERT_NE(window, nullptr);
    }
    // Destroyed the way the program destroys it, so the next test's window is
    // a new one.
    void TearDown() override {
        // Asks for the current window because a test may have destroyed the first one or opened
        // another. With none open this passes null, which just returns FALSE.
        DestroyWindow(GetActiveWindow());
        SDL_Quit();
    }

    // Set anew for each test. Its fields are still read after DestroyWindow, so destroying a
    // window must not free this object.
    HWND window = nullptr;
};

TEST(NoVideoMode, NoActiveWindowAndNullHandlesFail) {
    // Ends any video left running, so the test does not depend on what ran before it.
    SDL_Quit();
    EXPECT_EQ(GetActiveWindow(), nullptr);
    // The sevens are markers: a failed GetClientRect must leave the caller's rectangle untouched.
    RECT rect{7, 7, 7, 7};
    EXPECT_EQ(GetClientRect(nullptr, &rect), FALSE);
    EXPECT_EQ(rect.right, 7);
    EXPECT_EQ(SetWindowLongA(nullptr, GWL_USERDATA, 1), 0);
    EXPECT_EQ(ShowWindow(nullptr, SW_SHOWDEFAULT), FALSE);
    EXPECT_EQ(UpdateWindow(nullptr), FALSE);
    // What a Graphics that never took over a window destroys at exit.
    EXPECT_EQ(DestroyWindow(nullptr), FALSE);
}

TEST_F(SdlWindow, ActiveWindowIsTheOneSdlWindow) {
    EXPECT_EQ(GetActiveWindow(), window);
    // The dummy driver has no X11 window to report.
    EXPECT_EQ(window->x11Window, 0u);
    EXPECT_EQ(window->x11Display, nullptr);
}

TEST_F(SdlWindow, ClientRectIsTheVideoSurface) {
    RECT rect{};
    ASSERT_EQ(GetClientRect(window, &rect), TRUE);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 800);
    EXPECT_EQ(rect.bottom, 600);
    EXPECT_EQ(GetClientRect(window, nullptr), FALSE);

    // Changing the mode without destroying the window must change the reported size too, so the
    // rectangle cannot be one remembered from the first opening.
    ASSERT_NE(SDL_SetVideoMode(640, 480, 0, SDL_DOUBLEBUF), nullptr);
    ASSERT_EQ(GetClientRect(GetActiveWindow(), &rect), TRUE);
    EXPECT_EQ(rect.right, 640);
    EXPECT_EQ(rect.bottom, 480);
}

TEST_F(SdlWindow, UserDataReturnsThePreviousValue) {
    EXPECT_EQ(SetWindowLongA(window, GWL_USERDATA, 1), 0);
    EXPECT_EQ(SetWindowLongA(window, GWL_USERDATA, 5), 1);
    EXPECT_EQ(GetWindowLongA(window, GWL_USERDATA), 5);
    // Other slots are not kept.
    EXPECT_EQ(SetWindowLongA(window, -16, 9), 0);
    EXPECT_EQ(GetWindowLongA(window, -16), 0);
    // The refused write of 9 must not spill into the user data, which still holds 5.
    EXPECT_EQ(GetWindowLongA(window, GWL_USERDATA), 5);
}

TEST_F(SdlWindow, ShowAndUpdateAreRecorded) {
    // Taken as a baseline, so the check counts one update whatever happened during opening.
    const int updates = window->updateCount;
    // The result tells whether the window was visible before the call: FALSE for the first show,
    // TRUE for the second.
    EXPECT_EQ(ShowWindow(window, SW_SHOWDEFAULT), FALSE);
    EXPECT_EQ(ShowWindow(window, SW_SHOWDEFAULT), TRUE);
    EXPECT_EQ(UpdateWindow(window), TRUE);
    EXPECT_TRUE(window->visible);
    EXPECT_EQ(window->lastShowCommand, SW_SHOWDEFAULT);
    EXPECT_EQ(window->updateCount, updates + 1);
}

TEST_F(SdlWindow, DestroyClosesSdlsVideoAndTheHandle) {
    // A non-zero value makes the zero read from the reopened window prove that user data is not
    // carried over.
    SetWindowLongA(window, GWL_USERDATA, 1);
    ASSERT_EQ(DestroyWindow(window), TRUE);
    EXPECT_TRUE(window->destroyed);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(DestroyWindow(window), FALSE);
    // Returns 0 rather than the stored 1, because a destroyed handle is refused even though its
    // object can still be read.
    EXPECT_EQ(SetWindowLongA(window, GWL_USERDATA, 2), 0);

    // A new video mode is a new window.
    ASSERT_NE(SDL_SetVideoMode(800, 600, 0, SDL_DOUBLEBUF), nullptr) << SDL_GetError();
    HWND reopened = GetActiveWindow();
    ASSERT_NE(reopened, nullptr);
    EXPECT_FALSE(reopened->destroyed);
    EXPECT_EQ(GetWindowLongA(reopened, GWL_USERDATA), 0);
}

TEST_F(SdlWindow, CursorHidesBelowZeroAndShowsAgainAtZero) {
    const int start = windowState().cursor.displayCount;
    // The expected counts below are absolute, so they hold only from a start of zero.
    ASSERT_EQ(start, 0);
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(ShowCursor(FALSE), -2);
    // The count goes 0, -1, -2, -1, 0. This show leaves it at -1, so the cursor stays hidden until
    // a second show balances the second hide.
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_TRUE(windowState().cursor.sdlHidden);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    EXPECT_FALSE(windowState().cursor.sdlHidden);
}

TEST_F(SdlWindow, CursorPositionIsRecordedWithoutAnX11Screen) {
    EXPECT_EQ(SetCursorPos(400, 300), TRUE);
    const CursorState& cursor = windowState().cursor;
    EXPECT_TRUE(cursor.placed);
    EXPECT_EQ(cursor.x, 400);
    EXPECT_EQ(cursor.y, 300);
    // The call succeeds and stores 400, 300 even with no screen pointer moved, so this flag is
    // what tells the two cases apart.
    EXPECT_FALSE(cursor.warpedOnScreen);
}

}  // namespace
