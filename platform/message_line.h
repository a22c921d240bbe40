// SPDX-License-Identifier: MIT
#pragma once

// The one writer of the program's lines: "velmora: ", the pieces in order and
// a newline, in one write. A piece is the program's own words as they stand,
// or outside text (a variable's value, a library's reason), which the writer
// makes printable (printable_text.h), so that no line can let it through raw.

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/printable_text.h"

class LinePiece {
public:
    // The program's own words; text that held outside bytes was made
    // printable where it was put together (an exception's message, say).
    LinePiece(std::string_view own) : text_(own), outside_(false) {}
    LinePiece(const std::string& own) : LinePiece(std::string_view(own)) {}
    LinePiece(const char* own) : LinePiece(std::string_view(own)) {}

    // Outside text: cut to kShownLength bytes and escaped.
    static LinePiece outside(std::string_view text) { return {text, kShownLength}; }
    // The program's own result that may hold outside bytes (a path it made of
    // the home folder): escaped, never cut, so that it names what it is.
    static LinePiece escaped(std::string_view text) { return {text, std::string_view::npos}; }

    void appendTo(std::string& line) const {
        if (outside_) {
            line += printable(text_, limit_);
        } else {
            line += text_;
        }
    }

private:
    LinePiece(std::string_view text, std::size_t limit)
        : text_(text), outside_(true), limit_(limit) {}

    std::string_view text_;
    bool outside_;
    std::size_t limit_ = kShownLength;
};

// Standard error for every line but F12's, which names its file on standard
// output. Flushed at once: a line must be out before the program ends or a
// test reads it.
inline void writeLine(std::FILE* stream, std::initializer_list<LinePiece> pieces) {
    std::string line = "velmora: ";
    for (const LinePiece& piece : pieces) piece.appendTo(line);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fflush(stream);
}
