// SPDX-License-Identifier: MIT
#pragma once

// The command line, read before SDL is touched, in GNU's manner: --help (or
// -h) and --version print to standard output and end the program with
// status 0; any other argument ends it with one line on standard error and
// status 2. Options are read left to right, wherever they stand; "--" ends
// them.

#include <cstdio>
#include <string>

enum class Request { Run, Help, Version, Wrong };

struct CommandLine {
    Request request = Request::Run;
    std::string wrong;  // for Wrong: the line, without "velmora: " and the newline
};

CommandLine readCommandLine(int argc, const char* const* argv);

std::string helpText();
std::string versionText();

// Prints what a request other than Run asks for and gives the exit status:
// 1 when the help or the version cannot be written.
int answerCommandLine(const CommandLine& command, std::FILE* out, std::FILE* err);
