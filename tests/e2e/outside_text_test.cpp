// SPDX-License-Identifier: MIT
// Text from outside the program, with control bytes in it, through every way
// it reaches a line: the environment, an argument, SDL's reason and the
// reasons of the libraries loaded late (SDL_ttf and libpng, made unloadable
// by a broken copy first on LD_LIBRARY_PATH). Each line on standard error is
// the program's own, and no control byte reaches it raw.

#include <X11/keysym.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/e2e/program_fixture.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// What a raw control byte would be: any below a space but the newline that
// ends a line, DEL, and 0x80-0x9F (no input here holds UTF-8 beyond ASCII).
bool holdsRawControl(const std::string& text) {
    for (const char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        if ((c < 0x20 && c != '\n') || c == 0x7F || (c >= 0x80 && c <= 0x9F)) return true;
    }
    return false;
}

void expectOnlyTheProgramsLines(const std::string& error, const std::string& what) {
    EXPECT_FALSE(holdsRawControl(error)) << what << ": " << error;
    std::size_t start = 0;
    while (start < error.size()) {
        EXPECT_EQ(error.compare(start, 9, "velmora: "), 0) << what << ": " << error;
        const std::size_t end = error.find('\n', start);
        ASSERT_NE(end, std::string::npos) << what << ": an unended line: " << error;
        start = end + 1;
    }
}

// The escaped form of text whose only control byte is ESC.
std::string escapedEsc(std::string text) {
    for (std::size_t at = text.find('\x1b'); at != std::string::npos; at = text.find('\x1b', at)) {
        text.replace(at, 1, "\\x1b");
    }
    return text;
}

// The test's folders, under one with ESC in its name: a home, the broken
// libraries, and a user-dirs.dirs naming a pictures folder with ESC in it.
struct Scratch {
    Scratch() {
        char pattern[] = "/tmp/velmora-e2e-\x1b[31m-XXXXXX";
        if (mkdtemp(pattern) == nullptr) throw std::runtime_error("no scratch folder");
        path = pattern;
        fs::create_directories(path + "/home");
        fs::create_directories(path + "/l");
        // Too short to be a library: dlopen refuses it with its path.
        for (const char* soname : {"libpng16.so.16", "libSDL_ttf-2.0.so.0"}) {
            std::ofstream(path + "/l/" + soname) << "no library";
        }
        fs::create_directories(path + "/config");
        std::ofstream(path + "/config/user-dirs.dirs")
            << "XDG_PICTURES_DIR=\"$HOME/\x1b[31mshots\"\n";
    }
    ~Scratch() { fs::remove_all(path); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    std::string path;
};

using OutsideTextTest = ProgramTest;

TEST_F(OutsideTextTest, ControlBytesReachNoLineRaw) {
    const Scratch scratch;
    const std::string& folder = scratch.path;
    const std::string home = "HOME=" + folder + "/home";
    const std::string shown = escapedEsc(folder);
    struct Case {
        const char* what;
        std::vector<std::string> args, env;
        unsigned long key;  // pressed in the window; 0: the program ends by itself
        int status;
        std::string line;   // how the first line starts
        std::string holds;  // and what else it says, if anything
    } const cases[] = {
        // \233 is 0x9B, CSI to a terminal reading bytes.
        {"an argument", {"\23331m"}, {}, 0, 2, "velmora: unexpected argument '\\x9b31m'"},
        {"SDL's reason",
         {},
         {"SDL_VIDEODRIVER=\x1b[31mbogus"},
         0,
         1,
         "velmora: cannot set the 800x600 video mode: \\x1b[31mbogus"},
        {"VELMORA_SIMD forging a line",
         {},
         {"VELMORA_SIMD=sse2\nvelmora: forged"},
         XK_p,
         0,
         "velmora: VELMORA_SIMD=sse2\\x0avelmora: forged is not one of"},
        {"VELMORA_SIMD with ESC",
         {},
         {"VELMORA_SIMD=\x1b[31m"},
         XK_p,
         0,
         "velmora: VELMORA_SIMD=\\x1b[31m is not one of"},
        {"VELMORA_PRESENT",
         {},
         {"VELMORA_PRESENT=\x1b[31m"},
         XK_p,
         0,
         "velmora: VELMORA_PRESENT is neither x11 nor sdl; presenting through "},
        // SDL's own variables, which the program sets unless given: SDL takes
        // these values without a word.
        {"SDL_RENDER_DRIVER", {}, {"SDL_RENDER_DRIVER=\x1b[31m"}, XK_p, 0, ""},
        {"SDL_FRAMEBUFFER_ACCELERATION", {}, {"SDL_FRAMEBUFFER_ACCELERATION=\x1b"}, XK_p, 0, ""},
        {"HOME",
         {},
         {"HOME=" + folder + "/gone"},
         XK_F12,
         0,
         "velmora: cannot save a screenshot: cannot create " + shown + "/gone/velmora-"},
        {"XDG_CONFIG_HOME's pictures folder",
         {},
         {home, "XDG_CONFIG_HOME=" + folder + "/config"},
         XK_F12,
         0,
         "velmora: "},
        {"libpng's reason",
         {},
         {home, "LD_LIBRARY_PATH=" + folder + "/l"},
         XK_F12,
         0,
         "velmora: cannot save a screenshot: cannot write " + shown + "/home/velmora-",
         ".png: " + shown + "/l/libpng16.so.16: file too short\n"},
        {"SDL_ttf's reason",
         {},
         {"LD_LIBRARY_PATH=" + folder + "/l"},
         XK_F1,
         0,
         "velmora: cannot show the keys: " + shown + "/l/libSDL_ttf"},
    };
    for (const Case& c : cases) {
        start(VELMORA_RUNTIME_DIR, c.env, c.args);
        if (c.key == 0) {
            expectExit(c.status);
        } else {
            waitForWindow();
            press(c.key);
            waitFrames(5);
            x_.pressKey(XK_Escape);
            expectExit(c.status);
        }
        const std::string error = program_->standardError();
        EXPECT_EQ(error.rfind(c.line, 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.holds), std::string::npos) << c.what << ": " << error;
        expectOnlyTheProgramsLines(error, c.what);
    }
    // No row left a file: the failed writes removed theirs.
    EXPECT_TRUE(fs::is_empty(folder + "/home"));
}

// Xlib's name of the display, which the lost-display line says: the unix
// protocol takes any host, so ESC can be in a name that connects.
TEST_F(OutsideTextTest, XlibsDisplayNameReachesTheLostDisplayLineEscaped) {
    if (x_.serverPid() < 0) GTEST_SKIP() << "the server is not the test's own to end";
    start(VELMORA_RUNTIME_DIR, {"DISPLAY=unix/\x1b[31m" + x_.name()});
    waitForWindow();
    x_.endServer();
    expectExit(1);
    const std::string error = program_->standardError();
    EXPECT_EQ(error, "velmora: lost the connection to the X display \"unix/\\x1b[31m" + x_.name() +
                         "\"\n");
    expectOnlyTheProgramsLines(error, "Xlib's display name");
}

}  // namespace
