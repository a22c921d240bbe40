// SPDX-License-Identifier: MIT
// The real program started with its standard streams closed, as a careless
// launcher may start it: a start-up failure still ends it with status 1. The
// X connection would otherwise take descriptor 2, the error line would go
// into its protocol stream, and the program would wait on it for ever.

#include <gtest/gtest.h>
// After gtest: Xlib's macros clash with its names.
#include "tests/e2e/x_display.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The runtime files with a BasicHLSL.fx that does not parse.
class BrokenRuntime {
public:
    BrokenRuntime()
        : root_(fs::temp_directory_path() / ("velmora-e2e-broken-" + std::to_string(getpid()))) {
        fs::create_directories(root_ / "data/Shaders");
        fs::copy_file(VELMORA_RUNTIME_DIR "/data/Shaders/Sprite.fx",
                      root_ / "data/Shaders/Sprite.fx");
        std::ofstream(root_ / "BasicHLSL.fx") << "not an effect\n";
    }
    ~BrokenRuntime() { fs::remove_all(root_); }
    std::string path() const { return root_.string(); }

private:
    fs::path root_;
};

TEST(ClosedStreams, AStartUpFailureEndsTheProgramWithStatusOne) {
    XDisplay x;
    const BrokenRuntime runtime;
    for (const char* closing : {"0<&- 1>&- 2>&-", "2>&-"}) {
        ChildProcess program("/bin/sh",
                             {"-c", std::string("exec \"$0\" ") + closing, VELMORA_BINARY},
                             runtime.path(), {"DISPLAY=" + x.name()});
        const auto status = program.waitForExit(30s);
        ASSERT_TRUE(status.has_value()) << closing << ": the program hangs";
        EXPECT_EQ(*status, 1) << closing;
    }
}

}  // namespace
