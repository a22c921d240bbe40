// SPDX-License-Identifier: MIT
#include "platform/d3d/effect/effect_lexer.h"

#include <cctype>
#include <string>

namespace d3d::fx {
namespace {

// Turns characters into tokens one call at a time, with no token list in between. The constructor
// sets the start, and next() skips blanks and comments, notes the location and picks the token
// kind by its first character. All helpers share pos_, line_ and column_, and after the
// constructor they move them through advance(), which keeps error locations in step with the text.
bool isNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

Lexer::Lexer(std::string_view text) : text_(text) {
    // Editors on other systems save a UTF-8 byte order mark first.
    if (text_.starts_with("\xEF\xBB\xBF")) pos_ = 3;
}

Token Lexer::next() {
    skipBlanksAndComments();
    const SourceLocation where = here();
    if (atEnd()) return {TokenKind::End, "end of file", where};
    const char c = peek();
    if (isNameStart(c)) return {TokenKind::Name, takeWhile(isNameChar), where};
    if (isDigit(c) || (c == '.' && isDigit(peek(1)))) {
        return {TokenKind::Number, takeNumber(), where};
    }
    // The view leaves out the literal's closing NUL, so a NUL byte in the text is refused instead
    // of passing as a symbol.
    if (std::string_view("{}();=,:-").find(c) != std::string_view::npos) {
        advance();
        return {TokenKind::Symbol, text_.substr(pos_ - 1, 1), where};
    }
    const bool printable = std::isprint(static_cast<unsigned char>(c)) != 0;
    throw EffectError(where, printable ? "unexpected character '" + std::string(1, c) + "'"
                                       : "unexpected character");
}

// Must not be called at the end of the text, since it reads text_[pos_] unchecked. Columns count
// bytes, so a tab is one column.
void Lexer::advance() {
    if (text_[pos_] == '\n') {
        ++line_;
        column_ = 1;
    } else {
        ++column_;
    }
    ++pos_;
}

template <typename Pred>
std::string_view Lexer::takeWhile(Pred pred) {
    const std::size_t start = pos_;
    while (!atEnd() && pred(peek())) advance();
    return text_.substr(start, pos_ - start);
}

// Decimal with optional fraction, exponent and 'f' suffix, or 0x hex.
// The parser converts and checks the text; here it only has to end.
std::string_view Lexer::takeNumber() {
    if (peek() == '0' && (peek(1) == 'x' || peek(1) == 'X')) return takeWhile(isNameChar);
    const std::size_t start = pos_;
    while (isDigit(peek())) advance();
    if (peek() == '.') {
        advance();
        while (isDigit(peek())) advance();
    }
    // An 'e' counts as an exponent if digits follow, with or without a sign: 1.5e-3f is one token,
    // while in 1e-f the 'e' falls to the suffix loop and '-' becomes a symbol.
    if ((peek() == 'e' || peek() == 'E') &&
        (isDigit(peek(1)) || ((peek(1) == '-' || peek(1) == '+') && isDigit(peek(2))))) {
        advance();
        if (!isDigit(peek())) advance();
        while (isDigit(peek())) advance();
    }
    while (isNameChar(peek())) advance();  // a suffix; 'f' is the only good one
    return text_.substr(start, pos_ - start);
}

void Lexer::skipBlanksAndComments() {
    for (;;) {
        while (!atEnd() && std::isspace(static_cast<unsigned char>(peek()))) advance();
        if (peek() == '/' && peek(1) == '/') {
            while (!atEnd() && peek() != '\n') advance();
        } else if (peek() == '/' && peek(1) == '*') {
            const SourceLocation start = here();
            advance();
            advance();
            while (!atEnd() && !(peek() == '*' && peek(1) == '/')) advance();
            if (atEnd()) throw EffectError(start, "unterminated comment");
            advance();
            advance();
        } else {
            return;
        }
    }
}

}  // namespace d3d::fx
