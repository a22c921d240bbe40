// SPDX-License-Identifier: MIT
#pragma once

// The command line of a program started with no arguments, for tests that
// run the entry function in-process.
inline const char* const kNoArguments[] = {"velmora", nullptr};
