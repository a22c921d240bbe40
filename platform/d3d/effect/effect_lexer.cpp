#include "platform/d3d/effect/effect_lexer.h"

#include <cctype>

namespace d3d::fx {
namespace {

bool isNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

class Lexer {
public:
    explicit Lexer(std::string_view text) : text_(text) {
        // Editors on other systems save a UTF-8 byte order mark first.
        if (text_.starts_with("\xEF\xBB\xBF")) pos_ = 3;
    }

    std::vector<Token> run() {
        std::vector<Token> tokens;
        for (;;) {
            skipBlanksAndComments();
            const SourceLocation where = here();
            if (atEnd()) {
                tokens.push_back({TokenKind::End, "end of file", where});
                return tokens;
            }
            const char c = peek();
            if (isNameStart(c)) {
                tokens.push_back({TokenKind::Name, takeWhile(isNameChar), where});
            } else if (isDigit(c) || (c == '.' && isDigit(peek(1)))) {
                tokens.push_back({TokenKind::Number, takeNumber(), where});
            } else if (std::string_view("{}();=,:-").find(c) != std::string_view::npos) {
                advance();
                tokens.push_back({TokenKind::Symbol, std::string(1, c), where});
            } else {
                const bool printable = std::isprint(static_cast<unsigned char>(c)) != 0;
                throw EffectError(where, printable ? "unexpected character '" + std::string(1, c) + "'"
                                                   : "unexpected character");
            }
        }
    }

private:
    bool atEnd() const { return pos_ >= text_.size(); }
    char peek(std::size_t ahead = 0) const {
        return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
    }
    SourceLocation here() const { return {line_, column_}; }

    void advance() {
        if (text_[pos_] == '\n') {
            ++line_;
            column_ = 1;
        } else {
            ++column_;
        }
        ++pos_;
    }

    template <typename Pred>
    std::string takeWhile(Pred pred) {
        const std::size_t start = pos_;
        while (!atEnd() && pred(peek())) advance();
        return std::string(text_.substr(start, pos_ - start));
    }

    // Decimal with optional fraction, exponent and 'f' suffix, or 0x hex.
    // The parser converts and checks the text; here it only has to end.
    std::string takeNumber() {
        if (peek() == '0' && (peek(1) == 'x' || peek(1) == 'X')) {
            return takeWhile([](char c) { return isNameChar(c); });
        }
        const std::size_t start = pos_;
        while (isDigit(peek())) advance();
        if (peek() == '.') {
            advance();
            while (isDigit(peek())) advance();
        }
        if ((peek() == 'e' || peek() == 'E') &&
            (isDigit(peek(1)) || ((peek(1) == '-' || peek(1) == '+') && isDigit(peek(2))))) {
            advance();
            if (!isDigit(peek())) advance();
            while (isDigit(peek())) advance();
        }
        while (isNameChar(peek())) advance();  // a suffix; 'f' is the only good one
        return std::string(text_.substr(start, pos_ - start));
    }

    void skipBlanksAndComments() {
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

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    int column_ = 1;
};

}  // namespace

std::vector<Token> tokenize(std::string_view text) { return Lexer(text).run(); }

}  // namespace d3d::fx
