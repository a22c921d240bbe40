// SPDX-License-Identifier: MIT
#include "app/command_line.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/printable_text.h"

namespace {

constexpr int kWrongArgumentStatus = 2;

std::string refusal(const char* what, std::string_view argument) {
    return std::string(what) + " " + quote(argument) + " (try --help)";
}

}  // namespace

CommandLine readCommandLine(int argc, const char* const* argv) {
    const char* firstOperand = nullptr;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const bool isOption = !optionsEnded && argument.size() > 1 && argument[0] == '-';
        if (!isOption) {
            if (firstOperand == nullptr) firstOperand = argv[i];
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            return {Request::Help, {}};
        } else if (argument == "--version") {
            return {Request::Version, {}};
        } else {
            return {Request::Wrong, refusal("unknown option", argument)};
        }
    }
    // The program takes no operands.
    if (firstOperand != nullptr)
        return {Request::Wrong, refusal("unexpected argument", firstOperand)};
    return {};
}

std::string helpText() {
    return R"(Usage: velmora [--help | --version]
A real-time mass-spring simulation: a cube of 4 x 4 x 4 particles on 360 springs
hangs from two pinned corners and sags and swings in an 800 x 600 window.

Keys:
  1 / 2               select the next / previous particle (white)
  3                   pin or unpin the selected particle
  4 / 5               select the next / previous spring (cyan)
  Space               move the selection between the two pinned corners
  Up, Down, Left, Right, Page Up, Page Down
                      push the selected particle
  = / -               make every spring stiffer / softer
  d, s, a, q, keypad  turn the camera, move it closer or further, move its
                      target
  p                   pause or resume
  o                   one step while paused
  r                   reset the body
  F1                  show the keys on screen
  F12                 save a screenshot in the Pictures folder
  Escape              quit

The effect files BasicHLSL.fx and data/Shaders/Sprite.fx are read from the
working directory. The installed command starts the program in the folder of
the installed ones; from a source tree, run it in runtime/ or with
'bash scripts/run'.

Options:
  -h, --help          print this help and exit
      --version       print the version and exit

Environment:
  DISPLAY             the X display to open the window on
  SDL_VIDEODRIVER     SDL's video driver; dummy or offscreen runs with no window
  VELMORA_SIMD        pixel and step loops' SIMD: avx2, sse2, neon or scalar
  VELMORA_PRESENT     sdl: show each frame through SDL, not straight to X
  XDG_PICTURES_DIR, HOME
                      where F12 saves (the Pictures folder)
  WAYLAND_DISPLAY     a Wayland session; SDL_VIDEODRIVER=wayland runs natively
  SDL_RENDER_DRIVER, SDL_FRAMEBUFFER_ACCELERATION, LP_NUM_THREADS
                      set to software, 0 and 0 unless given

Exit status: 0 when the user quits, 1 when start-up fails or the display is
lost, 2 for a wrong argument. See velmora(6).
)";
}

std::string versionText() { return "velmora " VELMORA_VERSION "\n"; }

int answerCommandLine(const CommandLine& command, std::FILE* out, std::FILE* err) {
    if (command.request == Request::Wrong) {
        std::fprintf(err, "velmora: %s\n", command.wrong.c_str());
        return kWrongArgumentStatus;
    }
    const std::string text = command.request == Request::Help ? helpText() : versionText();
    // A full disk or a closed pipe is reported, as GNU programs do, not
    // passed over with status 0.
    if (std::fputs(text.c_str(), out) < 0 || std::fflush(out) != 0) {
        std::fprintf(err, "velmora: cannot write to standard output: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
