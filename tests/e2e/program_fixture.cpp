// SPDX-License-Identifier: MIT
#include "tests/e2e/program_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/picture_measures.h"

namespace {

using namespace std::chrono_literals;

// Drives the program as a child process and follows it through its window's caption and pixels. A
// start method comes first, then waitForWindow, which sets the window_ that captures, frame waits
// and key presses rely on. Progress is counted in caption changes, so every wait for frames ends
// in waitFrames. A wait that fails records a test failure and then throws, which leaves the test
// body even from a helper that returns a value.
constexpr auto kFrameTimeout = 20s;
// The frame under way may have polled before the key arrived; the next one
// takes it and draws what it did; the caption of the one after comes behind
// that picture; one to spare.
constexpr int kFramesPerKey = 4;

// At 800 x 600 the background must cover more than 240000 pixels; a window still blank in that
// colour fails on white and yellow.
bool showsTheScene(const Picture& picture) {
    return count(picture, kBackground) > picture.width * picture.height / 2 &&
           count(picture, kWhite) > 10 && count(picture, kYellow) > 100;
}

// VELMORA_E2E_PROGRAM names another build of the program to run in place of
// this build's: the sanitized one, whose clean exit LeakSanitizer checks.
std::string programPath() {
    const char* other = std::getenv("VELMORA_E2E_PROGRAM");
    return other != nullptr && *other != '\0' ? other : VELMORA_BINARY;
}

}  // namespace

void ProgramTest::start(const std::string& workingDirectory,
                        const std::vector<std::string>& extraEnv,
                        const std::vector<std::string>& args) {
    std::vector<std::string> env{"DISPLAY=" + x_.name()};
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    program_ = std::make_unique<ChildProcess>(programPath(), args, workingDirectory, env);
}

void ProgramTest::startUnderValgrind() {
    // Runs VELMORA_BINARY itself, whatever VELMORA_E2E_PROGRAM names.
    program_ = std::make_unique<ChildProcess>(
        "/usr/bin/valgrind",
        std::vector<std::string>{"--quiet", "--error-exitcode=99", "--leak-check=full",
                                 "--errors-for-leak-kinds=definite", "--keep-debuginfo=yes",
                                 "--suppressions=" VELMORA_E2E_DIR "/sdl_startup.supp",
                                 VELMORA_BINARY},
        VELMORA_RUNTIME_DIR, std::vector<std::string>{"DISPLAY=" + x_.name()});
}

Window ProgramTest::waitForWindow(std::chrono::seconds timeout) {
    // Taken before the search, so finding the window and seeing the scene share one timeout.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const auto window = x_.findWindow(program_->pid(), "FPS: ", timeout);
    if (!window) {
        ADD_FAILURE() << "no window captioned \"FPS: ...\"; stderr: " << program_->standardError();
        throw std::runtime_error("no window");
    }
    window_ = *window;
    while (!showsTheScene(capture())) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the window never showed the scene";
            throw std::runtime_error("no scene");
        }
        std::this_thread::sleep_for(20ms);
    }
    x_.focus(window_);  // mapped by now, so it can take the focus
    return window_;
}

void ProgramTest::waitFrames(int frames) {
    // One deadline for the whole call, not for each frame.
    const auto deadline = std::chrono::steady_clock::now() + kFrameTimeout;
    std::string last = x_.caption(window_);
    while (frames > 0) {
        if (std::chrono::steady_clock::now() > deadline || !program_->running()) {
            ADD_FAILURE() << "the program stopped drawing; stderr: " << program_->standardError();
            throw std::runtime_error("no frames");
        }
        std::this_thread::sleep_for(1ms);
        std::string now = x_.caption(window_);
        // Several changes within one sleep count as one, so at least `frames` captions have gone
        // by.
        if (now != last) --frames;
        last = std::move(now);
    }
}

double ProgramTest::medianFrameRate(int frames) {
    std::vector<double> rates;
    for (int i = 0; i < frames; ++i) {
        waitFrames(1);
        const std::string caption = x_.caption(window_);
        EXPECT_EQ(caption.rfind("FPS: ", 0), 0u) << caption;
        rates.push_back(std::atof(caption.c_str() + 5));
    }
    // Of 31 rates this picks index 15, with 15 on either side; an even count gives the upper of
    // the middle two. `frames` must be at least 1.
    std::nth_element(rates.begin(), rates.begin() + frames / 2, rates.end());
    return rates[static_cast<std::size_t>(frames / 2)];
}

void ProgramTest::press(unsigned long keysym, bool withShift) {
    x_.pressKey(keysym, withShift);
    // Fails if the program ends, so a key meant to end it goes straight to x_.pressKey.
    waitFrames(kFramesPerKey);
}

void ProgramTest::expectExit(int status, std::chrono::seconds timeout) {
    const auto exit = program_->waitForExit(timeout);
    // Returns from this method alone, before the empty status could be read; the test itself goes
    // on.
    ASSERT_TRUE(exit.has_value()) << "the program did not end";
    EXPECT_EQ(*exit, status) << program_->standardError();
}
