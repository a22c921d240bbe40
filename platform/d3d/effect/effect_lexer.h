#pragma once

// Splits effect-file text into names, numbers and punctuation, skipping
// white space and both kinds of comment.

#include <string>
#include <string_view>
#include <vector>

#include "platform/d3d/effect/effect_error.h"

namespace d3d::fx {

enum class TokenKind { Name, Number, Symbol, End };

struct Token {
    TokenKind kind;
    std::string text;  // "end of file" for End
    SourceLocation where;
};

// Throws EffectError on a character outside the language or an
// unterminated comment. The list always ends with one End token.
std::vector<Token> tokenize(std::string_view text);

}  // namespace d3d::fx
