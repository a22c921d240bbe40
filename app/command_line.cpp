// SPDX-License-Identifier: MIT
#include "app/command_line.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "app/key_table.h"
#include "platform/message_line.h"
#include "platform/printable_text.h"

namespace {

constexpr int kWrongArgumentStatus = 2;
// The help's two columns: keys from the third, what they do from the 23rd,
// no line past the 79th.
constexpr std::size_t kKeysIndent = 2, kDoesIndent = 22, kHelpWidth = 79;

// For -x the parts are "unknown option", the quoted argument and the hint; answerCommandLine adds
// the program's name and the newline.
std::string refusal(const char* what, std::string_view argument) {
    return std::string(what) + " " + quote(argument) + " (try --help)";
}

// Characters, not bytes: the table writes its minus signs as U+2212.
std::size_t columns(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// The key table, a row or more for each of its rows: keys too wide for
// their column stand on a line of their own, and what they do is wrapped.
std::string keysHelp() {
    std::string text = "Keys:\n";
    for (const KeyRow& row : keyTable()) {
        std::string line = std::string(kKeysIndent, ' ') + row.keys;
        if (columns(line) + 2 > kDoesIndent) {
            text += line + "\n";
            line.clear();
        }
        line.resize(kDoesIndent - columns(line) + line.size(), ' ');
        std::string_view does = row.does;
        bool lineHasWords = false;
        while (!does.empty()) {
            const std::size_t end = does.find(' ');
            const std::string_view word = does.substr(0, end);
            does = end == std::string_view::npos ? std::string_view{} : does.substr(end + 1);
            if (lineHasWords && columns(line) + 1 + columns(word) > kHelpWidth) {
                text += line + "\n";
                line.assign(kDoesIndent, ' ');
                lineHasWords = false;
            }
            if (lineHasWords) line += ' ';
            line += word;
            lineHasWords = true;
        }
        text += line + "\n";
    }
    return text;
}

}  // namespace

// The first option that decides wins: "--help --bogus" gives Help, "--bogus --help" gives Wrong.
// argv[0], the program's name, is skipped.
CommandLine readCommandLine(int argc, const char* const* argv) {
    const char* firstOperand = nullptr;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // A lone "-" is too short to be an option and counts as an operand. After "--" everything
        // does, so "-- --help" is refused as an unexpected argument.
        const bool isOption = !optionsEnded && argument.size() > 1 && argument[0] == '-';
        if (!isOption) {
            // Remembered, not refused at once, so that a later option still decides: "file
            // --version" prints the version. Of several operands the first is named.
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
    // Reached with no arguments or with nothing but "--"; the defaults mean Run.
    return {};
}

std::string helpText() {
    return R"(Usage: velmora [--help | --version]
A real-time mass-spring simulation: a cube of 4 x 4 x 4 particles on 360 springs
hangs from two pinned corners and sags and swings in an 800 x 600 window.

)" + keysHelp() +
           R"(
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
  XDG_PICTURES_DIR    the folder F12 saves in; unset, XDG_PICTURES_DIR of
                      user-dirs.dirs, else ~/Pictures, else the home folder
  XDG_CONFIG_HOME     the folder of user-dirs.dirs (unset: ~/.config)
  HOME                the home folder, an absolute path
  WAYLAND_DISPLAY     a Wayland session; SDL_VIDEODRIVER=wayland runs natively
  SDL_RENDER_DRIVER, SDL_FRAMEBUFFER_ACCELERATION, LP_NUM_THREADS
                      set to software, 0 and 0 unless given

Exit status: 0 when the user quits; 1 when start-up fails, the display is lost,
or the help or the version cannot be written; 2 for a wrong argument; 128 + N
when signal N ends it (130 for SIGINT, 143 for SIGTERM). See velmora(6).
)";
}

// VELMORA_VERSION must be a string literal, because the three pieces are joined at compile time.
std::string versionText() { return "velmora " VELMORA_VERSION "\n"; }

int answerCommandLine(const CommandLine& command, std::FILE* out, std::FILE* err) {
    if (command.request == Request::Wrong) {
        writeLine(err, {command.wrong});
        return kWrongArgumentStatus;
    }
    const std::string text = command.request == Request::Help ? helpText() : versionText();
    // A full disk or a closed pipe is reported, as GNU programs do, not
    // passed over with status 0.
    if (std::fputs(text.c_str(), out) < 0 || std::fflush(out) != 0) {
        writeLine(err, {"cannot write to standard output: ", std::strerror(errno)});
        return 1;
    }
    return 0;
}
