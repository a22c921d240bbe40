// How the program's frames reach its window, and what becomes of it when
// another client takes the window away.

// gtest before Xlib, whose macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <string>

#include "tests/e2e/program_fixture.h"

namespace {

// Another client destroys the window (as `xdotool windowclose` does): a
// forced end, told in one line, with status 1.
TEST_F(ProgramTest, WindowDestroyedByAnotherClientEndsItWithOneLineAndStatusOne) {
    start();
    const Window window = waitForWindow();
    Display* other = XOpenDisplay(x_.name().c_str());
    ASSERT_NE(other, nullptr);
    XDestroyWindow(other, window);
    XSync(other, False);
    XCloseDisplay(other);
    expectExit(1);
    const std::string message = program_->standardError();
    EXPECT_EQ(message.rfind("velmora: the window was destroyed by another program (X error Bad", 0),
              0u)
        << message;
    EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
}

}  // namespace
