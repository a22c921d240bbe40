// SPDX-License-Identifier: MIT
#pragma once

// Splits effect-file text into names, numbers and punctuation on demand,
// skipping white space and both kinds of comment. Tokens are views into the
// text, which must outlive them.

#include <cstddef>
#include <string_view>

#include "platform/d3d/effect/effect_error.h"

namespace d3d::fx {

enum class TokenKind { Name, Number, Symbol, End };

struct Token {
    TokenKind kind;
    std::string_view text;  // "end of file" for End
    SourceLocation where;
};

class Lexer {
public:
    explicit Lexer(std::string_view text);

    // The next token; End at the end of the text, and again on every later
    // call. Throws EffectError on a character outside the language or an
    // unterminated comment.
    Token next();

private:
    bool atEnd() const { return pos_ >= text_.size(); }
    char peek(std::size_t ahead = 0) const {
        return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
    }
    SourceLocation here() const { return {line_, column_}; }
    void advance();
    template <typename Pred>
    std::string_view takeWhile(Pred pred);
    std::string_view takeNumber();
    void skipBlanksAndComments();

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    int column_ = 1;
};

}  // namespace d3d::fx
