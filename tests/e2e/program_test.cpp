// SPDX-License-Identifier: MIT
// The real program under Xvfb, driven and looked at as a person would.

#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <utility>

#include "tests/e2e/picture_measures.h"
#include "tests/e2e/program_fixture.h"

namespace {

using namespace std::chrono_literals;

TEST_F(ProgramTest, ShowsTheHangingLatticeAtSixtyFramesAndEndsOnEscape) {
    start();
    const Window window = waitForWindow();

    // Each caption is the rate of one frame, a multiple of the retrace's
    // 60 Hz give or take the time the frame took to reach the screen; the
    // median of a run of them is the loop's rate. A machine busy with other
    // work can hold the program below 60 for a while, so it gets a few tries.
    double rate = 0;
    for (int run = 0; run < 10 && !(rate > 50.0 && rate < 70.0); ++run) rate = medianFrameRate(31);
    EXPECT_GT(rate, 50.0);
    EXPECT_LT(rate, 70.0);

    int x = 0, y = 0;
    x_.pointer(&x, &y);
    EXPECT_EQ(x, 400);
    EXPECT_EQ(y, 300);

    const Picture first = x_.capture(window);
    ASSERT_EQ(first.width, 800);
    ASSERT_EQ(first.height, 600);
    EXPECT_GT(count(first, kBackground), 800 * 600 / 2);
    EXPECT_GT(count(first, kGrey), 1000);
    EXPECT_GT(count(first, kRed), 1000);
    EXPECT_GT(count(first, kYellow), 40 * 20);
    EXPECT_GT(count(first, kWhite), 10);

    // At azimuth 0 later springs cover the selected one; one turn shows it.
    press(XK_d);
    const Picture turned = x_.capture(window);
    EXPECT_GT(count(turned, kCyan), 5);

    // The body sags and swings: the picture keeps changing.
    waitFrames(10);
    EXPECT_NE(x_.capture(window).pixels, turned.pixels);

    x_.pressKey(XK_Escape);
    expectExit(0);
}

TEST_F(ProgramTest, CloseButtonEndsItWithStatusZero) {
    start();
    const Window window = waitForWindow();
    x_.requestClose(window);
    expectExit(0);
}

// As a shell sees a job that Ctrl-C or kill ended: 128 + the signal's number,
// and no line.
TEST_F(ProgramTest, SigintAndSigtermEndItWith128PlusTheSignal) {
    for (const auto& [signal, status] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
        start();
        waitForWindow();
        ASSERT_EQ(kill(program_->pid(), signal), 0);
        expectExit(status);
        EXPECT_EQ(program_->standardError(), "") << "signal " << signal;
    }
}

// The server ending under the running program ends it too, with one line,
// rather than leaving it spinning on the dead connection.
TEST_F(ProgramTest, LosingTheXServerEndsItWithOneLineAndStatusOne) {
    if (x_.serverPid() < 0) GTEST_SKIP() << "the server is not the test's own to end";
    start();
    waitForWindow();
    const std::string server = x_.name();
    x_.endServer();
    expectExit(1);
    const std::string message = program_->standardError();
    EXPECT_EQ(message, "velmora: lost the connection to the X display \"" + server + "\"\n");
}

TEST_F(ProgramTest, RunsCleanUnderValgrind) {
    if (access("/usr/bin/valgrind", X_OK) != 0) GTEST_SKIP() << "valgrind is not installed";
    startUnderValgrind();
    waitForWindow(120s);
    press(XK_d);
    press(XK_Right);
    waitFrames(30);
    // A burst of keys grows SDL's event queue past what start-up needed, and
    // the program ends with some of it still queued.
    for (int i = 0; i < 40; ++i) x_.pressKey(XK_F1);
    x_.pressKey(XK_Escape);
    expectExit(0, 120s);
}

TEST_F(ProgramTest, MissingEffectFilesEndItWithOneLineAndStatusOne) {
    char folder[] = "/tmp/velmora-e2e-empty-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    start(folder);
    expectExit(1);
    const std::string message = program_->standardError();
    EXPECT_NE(message.find("Sprite.fx"), std::string::npos) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    std::filesystem::remove(folder);
}

}  // namespace
