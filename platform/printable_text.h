// SPDX-License-Identifier: MIT
#pragma once

// Text from outside the program (a token of an effect file, an environment
// variable, a library's reason) as a one-line message shows it: cut to its
// first kShownLength bytes, with "..." when cut, and every control character
// written as \xHH (a backslash as \\), so that it can neither make a long
// line, nor start a line of its own, nor send the terminal a sequence.

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t kShownLength = 64;

// limit: the bytes kept; std::string_view::npos keeps the whole text.
inline std::string printable(std::string_view text, std::size_t limit = kShownLength) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    std::size_t kept = text.size();
    if (kept > limit) {
        kept = limit;
        // Not through a UTF-8 character: its continuation bytes go with it.
        for (int back = 0; back < 3 && kept > 0 && (byte(kept) & 0xC0) == 0x80; ++back) --kept;
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string shown;
    const auto escape = [&shown](unsigned char c) {
        shown += "\\x";
        shown += kDigits[c >> 4];
        shown += kDigits[c & 0xF];
    };
    for (std::size_t i = 0; i < kept; ++i) {
        const unsigned char c = byte(i);
        if (c < 0x20 || c == 0x7F) {
            escape(c);
        } else if (c == 0xC2 && i + 1 < kept && byte(i + 1) >= 0x80 && byte(i + 1) <= 0x9F) {
            escape(c);  // U+0080 to U+009F: the C1 controls, CSI among them
            escape(byte(++i));
        } else if (c == '\\') {
            shown += "\\\\";
        } else {
            shown += static_cast<char>(c);
        }
    }
    if (kept < text.size()) shown += "...";
    return shown;
}

// Printable text in single quotes: 'text', 'first 64 bytes...'.
inline std::string quote(std::string_view text) {
    std::string quoted = "'";
    quoted += printable(text);
    quoted += '\'';
    return quoted;
}
