// The real program with no X display to reach: refused with one line and
// status 1, unless the user asked for a windowless video driver.

#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/child_process.h"

namespace {

using namespace std::chrono_literals;

// glibc's putenv removes a variable given without "=".
const std::vector<std::string> kScrubbed = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};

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

// The program's own lines; the system's libraries may print lines of theirs.
std::vector<std::string> programLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("velmora:", 0) == 0) lines.push_back(line);
    }
    return lines;
}

TEST(NoDisplay, WithoutAReachableServerTheProgramEndsWithOneLine) {
    const std::string absent = absentDisplay();
    struct Case {
        std::vector<std::string> env;
        std::string line;
    } const cases[] = {
        {{}, "velmora: no display: DISPLAY is unset"},
        {{"DISPLAY="}, "velmora: no display: DISPLAY is empty"},
        {{"DISPLAY=" + absent}, "velmora: no display: cannot open display \"" + absent + "\""},
    };
    for (const Case& c : cases) {
        ChildProcess program(VELMORA_BINARY, {}, VELMORA_RUNTIME_DIR, environmentWith(c.env));
        const auto status = program.waitForExit(10s);
        ASSERT_TRUE(status.has_value()) << c.line << ": the program runs unseen";
        EXPECT_EQ(*status, 1) << c.line;
        const std::string error = program.standardError();
        const std::vector<std::string> lines = programLines(error);
        ASSERT_EQ(lines.size(), 1u) << error;
        EXPECT_EQ(lines[0].rfind(c.line, 0), 0u) << lines[0];
        EXPECT_EQ(error.substr(error.size() - lines[0].size() - 1), lines[0] + "\n") << error;
    }
}

TEST(NoDisplay, AWindowlessDriverAskedForRunsHeadless) {
    for (const char* driver : {"SDL_VIDEODRIVER=dummy", "SDL_VIDEODRIVER=offscreen"}) {
        ChildProcess program(VELMORA_BINARY, {}, VELMORA_RUNTIME_DIR, environmentWith({driver}));
        EXPECT_FALSE(program.waitForExit(3s).has_value())
            << driver << ": " << program.standardError();
        EXPECT_TRUE(programLines(program.standardError()).empty()) << program.standardError();
    }
}

}  // namespace
