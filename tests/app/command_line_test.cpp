// SPDX-License-Identifier: MIT
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// One row of the table below. `wrong` is the exact message expected, and an empty one for rows
// that are not Wrong, so those rows also check that no message is left behind.
struct Case {
    std::vector<const char*> arguments;  // after the program's name
    Request request;
    const char* wrong;
};

// Builds the argument vector as main receives it: the program's name in front and a null pointer
// at the end. The list is taken by value, so the caller's row keeps its own arguments for the
// failure text.
CommandLine read(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "velmora");
    arguments.push_back(nullptr);
    // The closing null is not counted: {"--help"} becomes three entries and a count of 2.
    return readCommandLine(static_cast<int>(arguments.size()) - 1, arguments.data());
}

// The brackets keep an empty argument visible in a failure: {""} prints as " []", while an empty
// list prints nothing.
std::string shown(const std::vector<const char*>& arguments) {
    std::string text;
    for (const char* argument : arguments) text += std::string(" [") + argument + "]";
    return text;
}

// The near misses pin down whole-word matching: "-hv" is not split into letters, "--hel" is not
// completed, and "--help=all" takes no value. The last row expects control bytes to come back as
// visible \x escapes, so a message cannot drive the terminal it is printed on.
TEST(CommandLine, EachArgumentListGetsItsRequest) {
    const Case cases[] = {
        {{}, Request::Run, ""},
        {{"--"}, Request::Run, ""},
        {{"--help"}, Request::Help, ""},
        {{"-h"}, Request::Help, ""},
        {{"--version"}, Request::Version, ""},
        // Options count wherever they stand, the first one decides.
        {{"--help", "--bogus"}, Request::Help, ""},
        {{"--version", "--help"}, Request::Version, ""},
        {{"foo", "--help"}, Request::Help, ""},
        {{"--bogus", "--help"}, Request::Wrong, "unknown option '--bogus' (try --help)"},
        {{"--bogus"}, Request::Wrong, "unknown option '--bogus' (try --help)"},
        {{"-x"}, Request::Wrong, "unknown option '-x' (try --help)"},
        {{"-hv"}, Request::Wrong, "unknown option '-hv' (try --help)"},
        {{"--help=all"}, Request::Wrong, "unknown option '--help=all' (try --help)"},
        {{"--hel"}, Request::Wrong, "unknown option '--hel' (try --help)"},
        {{"---help"}, Request::Wrong, "unknown option '---help' (try --help)"},
        // The program takes no operands; the first one is named.
        {{"foo", "bar"}, Request::Wrong, "unexpected argument 'foo' (try --help)"},
        {{"-"}, Request::Wrong, "unexpected argument '-' (try --help)"},
        {{""}, Request::Wrong, "unexpected argument '' (try --help)"},
        {{"--", "--help"}, Request::Wrong, "unexpected argument '--help' (try --help)"},
        {{"--", "--"}, Request::Wrong, "unexpected argument '--' (try --help)"},
        {{"--\x1b]0;x\a"}, Request::Wrong, "unknown option '--\\x1b]0;x\\x07' (try --help)"},
    };
    for (const Case& c : cases) {
        const CommandLine command = read(c.arguments);
        EXPECT_EQ(command.request, c.request) << shown(c.arguments);
        EXPECT_EQ(command.wrong, c.wrong) << shown(c.arguments);
    }
}

// What each request prints and where, through real streams.
std::string contentsOf(std::FILE* file) {
    // Besides going back to the start, this is the repositioning that C requires between writing
    // to an update stream and reading from it.
    std::rewind(file);
    std::string text;
    // `c` is an int so that a byte of 0xFF stays distinct from EOF.
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    return text;
}

struct Answer {
    int status;
    std::string out;
    std::string err;
};

// `out` must be open for reading as well, since its text is read back here; it stays the caller's
// to close. The error stream is created and closed within the call.
Answer answer(const CommandLine& command, std::FILE* out) {
    std::FILE* err = std::tmpfile();
    const int status = answerCommandLine(command, out, err);
    Answer result{status, contentsOf(out), contentsOf(err)};
    std::fclose(err);
    return result;
}

TEST(CommandLine, HelpAndVersionGoToStandardOutputWithStatusZero) {
    for (const Request request : {Request::Help, Request::Version}) {
        std::FILE* out = std::tmpfile();
        const Answer printed = answer({request, {}}, out);
        std::fclose(out);
        EXPECT_EQ(printed.status, 0);
        // The expected text comes from the program's own functions, so this checks where the text
        // goes and not its wording.
        EXPECT_EQ(printed.out, request == Request::Help ? helpText() : versionText());
        EXPECT_EQ(printed.err, "");
    }
}

// Goes through the real parse, and covers what the message itself does not hold: the program's
// name in front and the newline at the end.
TEST(CommandLine, WrongArgumentIsOneLineOnStandardErrorWithStatusTwo) {
    std::FILE* out = std::tmpfile();
    const Answer printed = answer(read({"--bogus"}), out);
    std::fclose(out);
    EXPECT_EQ(printed.status, 2);
    EXPECT_EQ(printed.out, "");
    EXPECT_EQ(printed.err, "velmora: unknown option '--bogus' (try --help)\n");
}

TEST(CommandLine, HelpThatCannotBeWrittenFailsWithStatusOne) {
    // On Linux this device opens normally but fails writes with a "no space" error. A buffered
    // stream may report that only when flushed, yet the status is expected from the call itself,
    // before the stream is closed.
    std::FILE* full = std::fopen("/dev/full", "w");
    // Ends the test here if the device cannot be opened, before a null stream is handed on.
    ASSERT_NE(full, nullptr);
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(answerCommandLine({Request::Help, {}}, full, err), 1);
    std::fclose(full);
    EXPECT_EQ(contentsOf(err),
              "velmora: cannot write to standard output: No space left on device\n");
    std::fclose(err);
}

// The help names every key the program takes and every variable it reads.
TEST(CommandLine, HelpNamesTheKeysOptionsAndEnvironment) {
    const std::string help = helpText();
    EXPECT_EQ(help.rfind("Usage: velmora [--help | --version]\n", 0), 0u);
    for (const char* word :
         {"Space", "Escape", "Page Up", "F1", "F12", "--help", "-h", "--version", "DISPLAY",
          "SDL_VIDEODRIVER", "VELMORA_SIMD", "VELMORA_PRESENT", "XDG_PICTURES_DIR", "HOME",
          "WAYLAND_DISPLAY", "BasicHLSL.fx", "data/Shaders/Sprite.fx", "working directory"}) {
        EXPECT_NE(help.find(word), std::string::npos) << word;
    }
    // The folder of user-dirs.dirs, and the signals whose statuses it gives.
    for (const char* word : {"XDG_CONFIG_HOME", "SIGINT", "SIGTERM"}) {
        EXPECT_NE(help.find(word), std::string::npos) << word;
    }
    for (std::size_t at = 0, next; at < help.size(); at = next + 1) {
        next = help.find('\n', at);
        EXPECT_LE(next - at, 80u) << help.substr(at, next - at);
    }
}

}  // namespace
