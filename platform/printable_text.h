// SPDX-License-Identifier: MIT
#pragma once

// Text from outside the program (a token of an effect file, an environment
// variable, a library's reason) as a one-line message shows it: cut to its
// first kShownLength bytes, with "..." when cut, and every control character
// written as \xHH (a backslash as \\), so that it can neither make a long
// line, nor start a line of its own, nor send the terminal a sequence. The
// C1 controls count too: U+0080 to U+009F in UTF-8, and a byte 0x80 to 0x9F
// that is part of no UTF-8 character, which a terminal reading bytes would
// take as one (0x9B is CSI).

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t kShownLength = 64;

// The length of the well-formed UTF-8 character text starts with (2 to 4
// bytes: no overlong form, no surrogate, nothing above U+10FFFF), else 0.
inline std::size_t utf8Length(std::string_view text) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if (text.empty()) return 0;
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    }
    if (length == 0 || text.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
    }
    return length;
}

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
    for (std::size_t i = 0; i < kept;) {
        const unsigned char c = byte(i);
        // A byte of no UTF-8 character counts as one character.
        const std::size_t length =
            c < 0x80 ? 1 : std::max<std::size_t>(utf8Length(text.substr(i, kept - i)), 1);
        if (length == 2 && c == 0xC2 && byte(i + 1) <= 0x9F) {
            escape(c);  // U+0080 to U+009F: the C1 controls, CSI among them
            escape(byte(i + 1));
        } else if (length > 1) {
            shown += text.substr(i, length);
        } else if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F)) {
            escape(c);
        } else if (c == '\\') {
            shown += "\\\\";
        } else {
            shown += static_cast<char>(c);
        }
        i += length;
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
