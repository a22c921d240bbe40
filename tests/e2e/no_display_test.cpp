// SPDX-License-Identifier: MIT
// The real program with no X display to reach: refused with one line and
// status 1, unless the user asked for a windowless video driver.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/e2e/child_process.h"

namespace {

using namespace std::chrono_literals;

// glibc's putenv removes a variable given without "=". Without
// XDG_RUNTIME_DIR, a Wayland probe would print a line of its own.
const std::vector<std::string> kScrubbed = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                                            "XDG_RUNTIME_DIR"};

std::vector<std::string> environmentWith(const std::vector<std::string>& assignments) {
    std::vector<std::string> env = kScrubbed;
    env.insert(env.end(), assignments.begin(), assignments.end());
    return env;
}

// A display number that no server on this machine listens on; its TCP port
// would be past 65535, so no network server answers either.
std::string absentDisplay() {
    for (int n = 59999; n > 59600; --n) {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        if (access(socket.c_str(), F_OK) != 0 && access(lock.c_str(), F_OK) != 0) {
            std::string name = std::to_string(n);
            name.insert(name.begin(), ':');
            return name;
        }
    }
    return ":59999";
}

// The whole of standard error is the program's one line: no library's line
// before it, and the variable's text cut and escaped inside it.
TEST(NoDisplay, WithoutAReachableServerTheProgramEndsWithOneLine) {
    const std::string absent = absentDisplay();
    const std::string a64(64, 'A');
    struct Case {
        std::vector<std::string> env;
        std::string reason;
    } const cases[] = {
        {{}, "DISPLAY is unset"},
        {{"DISPLAY="}, "DISPLAY is empty"},
        {{"DISPLAY=" + absent}, "cannot open display \"" + absent + "\""},
        {{"DISPLAY=" + std::string(100000, 'A')}, "cannot open display \"" + a64 + "...\""},
        {{"DISPLAY=:0\nvelmora: fake line"}, "cannot open display \":0\\x0avelmora: fake line\""},
        {{"DISPLAY=\x1b]0;title\a"}, "cannot open display \"\\x1b]0;title\\x07\""},
    };
    for (const Case& c : cases) {
        const std::string line =
            "velmora: no display: " + c.reason + " (SDL_VIDEODRIVER=dummy runs without a window)\n";
        ChildProcess program(VELMORA_BINARY, {}, VELMORA_RUNTIME_DIR, environmentWith(c.env));
        const auto status = program.waitForExit(10s);
        ASSERT_TRUE(status.has_value()) << line << ": the program runs unseen";
        EXPECT_EQ(*status, 1) << line;
        const std::string error = program.standardError();
        // Not EXPECT_EQ: a failure would print the 100000 bytes.
        EXPECT_TRUE(error == line) << "stderr (" << error.size()
                                   << " bytes): " << error.substr(0, 300) << "\nwanted: " << line;
    }
}

TEST(NoDisplay, AWindowlessDriverAskedForRunsHeadless) {
    for (const char* driver : {"SDL_VIDEODRIVER=dummy", "SDL_VIDEODRIVER=offscreen"}) {
        ChildProcess program(VELMORA_BINARY, {}, VELMORA_RUNTIME_DIR, environmentWith({driver}));
        EXPECT_FALSE(program.waitForExit(3s).has_value())
            << driver << ": " << program.standardError();
        EXPECT_EQ(program.standardError(), "") << driver;
    }
}

}  // namespace
