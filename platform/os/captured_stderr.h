// SPDX-License-Identifier: MIT
#pragma once

// libxcb writes an X server's refusal of a connection ("Maximum number of
// clients reached") straight to descriptor 2, where no handler of Xlib's
// sees it. Runs call with descriptor 2 on a file in memory and returns what
// was written there, so that the caller can say it in a line of its own or
// keep quiet. Where no such file can be had, call writes to standard error
// as it is and "" is returned.

#include <functional>
#include <string>

std::string captureStandardError(const std::function<void()>& call);

// Puts descriptor 2 back where it went before a capture now running, if
// any: for a line written on the way out of the process from inside call.
void endStandardErrorCapture();
