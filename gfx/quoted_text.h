#pragma once

// Text from outside the program (an argument, a folder's name) set in a
// one-line message: in single quotes, cut to kQuotedCharacters characters
// with "..." after, and every control character and byte that is not UTF-8
// written as an escape, so that the line stays one line and cannot drive the
// terminal.

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t kQuotedCharacters = 64;

std::string quotedText(std::string_view text);
