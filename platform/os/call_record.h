// SPDX-License-Identifier: MIT
#pragma once

// One line for each call the system makes to a window stand-in, in order,
// for tests that check the start-up and exit sequences. Off unless a test
// names a file descriptor. Each line is written at once, so that the calls
// made while the process exits reach the file too.

// -1 turns the record off.
void recordPlatformCallsTo(int fd);
void recordPlatformCall(const char* format, ...) __attribute__((format(printf, 1, 2)));
