// SPDX-License-Identifier: MIT
// The real program on an X server at its client limit, where libxcb writes
// the server's refusal straight to standard error. Refused at start-up (SDL
// connects twice), the program ends with its one line, which gives the
// server's reason; refused its window watch mid-run, it goes on silently.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/child_process.h"
#include "tests/e2e/x_display.h"
#include "tests/support/xvfb_server.h"

namespace {

using namespace std::chrono_literals;

class ClientLimit : public testing::Test {
protected:
    void SetUp() override {
        // Xvfb's smallest limit; its arguments passed on by the shell, and the limit after them.
        server_ = std::make_unique<XvfbServer>(
            "1024x768x24",
            std::vector<std::string>{"/bin/sh", "-c", "exec \"$0\" \"$@\" -maxclients 64"});
        ASSERT_FALSE(server_->name().empty()) << server_->output();
        const char* named = std::getenv("VELMORA_E2E_DISPLAY");
        const std::string before = named != nullptr ? named : "";
        setenv("VELMORA_E2E_DISPLAY", server_->name().c_str(), 1);
        x_ = std::make_unique<XDisplay>();
        if (named != nullptr) {
            setenv("VELMORA_E2E_DISPLAY", before.c_str(), 1);
        } else {
            unsetenv("VELMORA_E2E_DISPLAY");
        }
    }
    void TearDown() override {
        program_.reset();
        for (Display* display : held_) XCloseDisplay(display);
        x_.reset();
    }

    // Every connection the server takes held by the test but `left` of them.
    // The refused one makes libxcb write its line into the test's output.
    void holdAllBut(int left) {
        while (Display* display = XOpenDisplay(server_->name().c_str())) held_.push_back(display);
        ASSERT_GE(held_.size(), 3u);
        for (int i = 0; i < left; ++i) {
            XCloseDisplay(held_.back());
            held_.pop_back();
        }
        // The server has seen the closed ones go once it answers after them.
        XSync(held_.front(), False);
    }

    void startProgram() {
        program_ = std::make_unique<ChildProcess>(
            VELMORA_BINARY, std::vector<std::string>{}, VELMORA_RUNTIME_DIR,
            std::vector<std::string>{"DISPLAY=" + server_->name(), "SDL_VIDEODRIVER",
                                     "WAYLAND_DISPLAY", "VELMORA_PRESENT"});
    }

    std::unique_ptr<XvfbServer> server_;
    std::unique_ptr<XDisplay> x_;
    std::vector<Display*> held_;
    std::unique_ptr<ChildProcess> program_;
};

TEST_F(ClientLimit, RefusedAtStartUpTheProgramSaysTheServersReasonInItsOneLine) {
    holdAllBut(1);
    startProgram();
    const auto status = program_->waitForExit(20s);
    ASSERT_TRUE(status.has_value()) << "the program runs unseen";
    EXPECT_EQ(*status, 1);
    EXPECT_EQ(program_->standardError(),
              "velmora: no display: the X server \"" + server_->name() +
                  "\" refused the connection: Maximum number of clients reached "
                  "(SDL_VIDEODRIVER=dummy runs without a window)\n");
}

// Paused, frames repeat, and Present first opens its watch of the window.
TEST_F(ClientLimit, RefusedItsWindowWatchMidRunTheProgramGoesOnSilently) {
    holdAllBut(2);
    startProgram();
    const auto window = x_->findWindow(program_->pid(), "FPS", 30s);
    ASSERT_TRUE(window.has_value()) << program_->standardError();
    x_->focus(*window);
    x_->pressKey(XK_p);
    std::this_thread::sleep_for(1s);  // some sixty repeated frames
    x_->pressKey(XK_Escape);
    const auto status = program_->waitForExit(20s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(program_->standardError(), "");
}

}  // namespace
