// SPDX-License-Identifier: MIT
#include "platform/d3d/effect/effect_parser.h"

#include <charconv>
#include <cmath>
#include <unordered_set>

#include "platform/d3d/effect/effect_lexer.h"
#include "platform/d3d/effect/render_state_table.h"

namespace d3d::fx {
namespace {

// Recursive-descent parser with one token of look-ahead. run() picks a declaration or a technique
// by the current token, and the parse methods below it consume tokens through take() and the
// expect helpers while filling source_. Methods check a token before taking it, so that fail() can
// report the place of current(). Where the fault lies in a token already taken, they throw with
// its saved location instead. The duplicate checks hold views into the text, which has to outlive
// the parse.
std::optional<ParameterType> typeOf(const Token& token) {
    if (token.kind != TokenKind::Name) return std::nullopt;
    return parameterTypeNamed(token.text);
}

// The text of End is a description and not something from the file, so it goes into messages
// without quotes.
std::string quoted(const Token& token) {
    return token.kind == TokenKind::End ? std::string(token.text) : quote(token.text);
}

// Names seen so far, for duplicate checks that stay linear in the file.
using NameSet = std::unordered_set<std::string_view>;

class Parser {
public:
    explicit Parser(std::string_view text) : lexer_(text), current_(lexer_.next()) {}

    // Can be called once, as it moves source_ out. An empty text gives an effect with no
    // parameters and no techniques.
    EffectSource run() {
        while (current().kind != TokenKind::End) {
            if (current().kind == TokenKind::Name && current().text == "technique") {
                parseTechnique();
            } else if (typeOf(current())) {
                parseDeclaration();
            } else {
                fail("expected a parameter type or 'technique', found " + quoted(current()));
            }
        }
        return std::move(source_);
    }

private:
    const Token& current() const { return current_; }
    // Returns a copy, because current_ is overwritten by the next token. Reading ahead means that
    // a lexer error in the following token is thrown from here, before the caller has used the one
    // it took.
    Token take() {
        const Token taken = current_;
        if (taken.kind != TokenKind::End) current_ = lexer_.next();
        return taken;
    }

    [[noreturn]] void fail(const std::string& what) const {
        throw EffectError(current().where, what);
    }

    // Symbols are one character long, so the first character is the whole text.
    bool atSymbol(char c) const {
        return current().kind == TokenKind::Symbol && current().text[0] == c;
    }

    void expectSymbol(char c) {
        if (!atSymbol(c)) fail(std::string("expected '") + c + "', found " + quoted(current()));
        take();
    }

    Token expectName(const std::string& what) {
        if (current().kind != TokenKind::Name) {
            fail("expected " + what + ", found " + quoted(current()));
        }
        return take();
    }

    void parseDeclaration() {
        ParameterDeclaration parameter;
        // The dereference relies on run() having seen a type name at this token.
        parameter.type = *typeOf(take());
        const Token name = expectName("a parameter name");
        if (!parameterNames_.insert(name.text).second) {
            throw EffectError(name.where, "parameter " + quote(name.text) + " is already declared");
        }
        parameter.name = name.text;
        parameter.where = name.where;
        // The semantic is checked for being a name and then dropped. It has to stand before the
        // initial value.
        if (atSymbol(':')) {
            take();
            expectName("a semantic");
        }
        if (atSymbol('=')) {
            take();
            parseInitializer(parameter);
        }
        expectSymbol(';');
        source_.parameters.push_back(std::move(parameter));
    }

    // Fills parameter.initial with floats whatever the type; a bool becomes 1 or 0. Scalars are
    // written bare, while vectors and matrices need braces and exactly floatCount values.
    void parseInitializer(ParameterDeclaration& parameter) {
        if (parameter.type == ParameterType::Bool) {
            if (current().kind == TokenKind::Name &&
                (current().text == "true" || current().text == "false")) {
                parameter.initial[0] = take().text == "true" ? 1.0f : 0.0f;
                return;
            }
            fail("expected true or false, found " + quoted(current()));
        }
        if (parameter.type == ParameterType::Float) {
            parameter.initial[0] = parseFloat();
            return;
        }
        // Kept for the count error, which is found after the closing brace but reported at the
        // opening one.
        const SourceLocation open = current().where;
        expectSymbol('{');
        int count = 0;
        const int wanted = floatCount(parameter.type);
        for (;;) {
            const float value = parseFloat();
            // Surplus values are counted but not stored, so the array is not overrun and the
            // message can give the real number. For a float4 given { 1, 2, 3, 4, 5 } the fifth is
            // skipped and the error says it takes 4 values, found 5.
            if (count < wanted) parameter.initial[static_cast<std::size_t>(count)] = value;
            ++count;
            if (!atSymbol(',')) break;
            take();
        }
        expectSymbol('}');
        if (count != wanted) {
            throw EffectError(open, quote(parameter.name) + " is a " + typeName(parameter.type) +
                                        " and takes " + std::to_string(wanted) + " values, found " +
                                        std::to_string(count));
        }
    }

    float parseFloat() {
        // The lexer delivers the minus sign as a symbol of its own, so it is taken here and
        // applied to the result at the end.
        const bool negative = atSymbol('-');
        if (negative) take();
        if (current().kind != TokenKind::Number) {
            fail("expected a number, found " + quoted(current()));
        }
        std::string_view text = current().text;
        // from_chars does not know the suffix. One letter is removed, so 0.5f is read as 0.5 while
        // 1ff leaves an f behind and is refused by the end check.
        if (text.ends_with('f') || text.ends_with('F')) text.remove_suffix(1);
        float value = 0.0f;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
            fail("malformed number " + quoted(current()));
        }
        // Taken after the checks, since the message above quotes current().
        take();
        return negative ? -value : value;
    }

    // A whole number for a render state: decimal or 0x hex.
    DWORD parseStateNumber(std::string_view stateName) {
        std::string_view text = current().text;
        int base = 10;
        // from_chars does not accept the prefix in base 16, so 0x1F is converted from 1F and gives
        // 31. A bare 0x leaves nothing and is refused below.
        if (text.starts_with("0x") || text.starts_with("0X")) {
            text.remove_prefix(2);
            base = 16;
        }
        DWORD value = 0;
        const auto [end, error] =
            std::from_chars(text.data(), text.data() + text.size(), value, base);
        // The end check refuses fractions and suffixes: 1.5 stops at the point and 2f at the f. A
        // value too large for a DWORD comes back as an error code.
        if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
            fail("expected a whole number for " + std::string(stateName) + ", found " +
                 quoted(current()));
        }
        take();
        return value;
    }

    void parseTechnique() {
        take();
        const Token name = expectName("a technique name");
        if (!techniqueNames_.insert(name.text).second) {
            throw EffectError(name.where, "technique " + quote(name.text) + " is already defined");
        }
        TechniqueSource technique{std::string(name.text), {}};
        // Local to the technique, so two techniques may both have a pass P0.
        NameSet passNames;
        expectSymbol('{');
        // The end of the text is neither '}' nor 'pass', so an unclosed technique fails here
        // instead of looping. An empty technique is accepted.
        while (!atSymbol('}')) {
            if (current().kind != TokenKind::Name || current().text != "pass") {
                fail("expected 'pass' or '}', found " + quoted(current()));
            }
            parsePass(technique, passNames);
        }
        take();
        source_.techniques.push_back(std::move(technique));
    }

    void parsePass(TechniqueSource& technique, NameSet& passNames) {
        take();
        PassSource pass;
        // Unnamed passes skip the duplicate check, so a technique may hold several.
        if (current().kind == TokenKind::Name) {
            const Token name = take();
            if (!passNames.insert(name.text).second) {
                throw EffectError(name.where, "pass " + quote(name.text) +
                                                  " is already defined in technique " +
                                                  quote(technique.name));
            }
            pass.name = name.text;
        }
        expectSymbol('{');
        // Every target is a known state or stage, so this list stays short.
        std::vector<std::string_view> assigned;
        while (!atSymbol('}')) {
            const Token target = expectName("a pass state or '}'");
            for (std::string_view earlier : assigned) {
                // Compared without regard to case, so ZEnable and ZENABLE in one pass count as the
                // same target.
                if (sameIgnoringCase(earlier, target.text)) {
                    throw EffectError(target.where,
                                      quote(target.text) + " is set twice in this pass");
                }
            }
            expectSymbol('=');
            parseAssignment(target, pass);
            // Recorded after parseAssignment has accepted the target; an unknown name throws there
            // and does not reach the list.
            assigned.push_back(target.text);
            expectSymbol(';');
        }
        take();
        technique.passes.push_back(std::move(pass));
    }

    void parseAssignment(const Token& target, PassSource& pass) {
        if (sameIgnoringCase(target.text, "VertexShader") ||
            sameIgnoringCase(target.text, "PixelShader")) {
            const Token stage = expectName("a stage name");
            auto& slot =
                sameIgnoringCase(target.text, "VertexShader") ? pass.vertexStage : pass.pixelStage;
            slot = StageReference{stage.text, stage.where};
            return;
        }
        const std::optional<RenderStateName> state = findRenderState(target.text);
        if (!state) throw EffectError(target.where, "unknown render state " + quote(target.text));
        // A number bypasses the table of named values: whatever fits a DWORD is stored. A negative
        // one starts with a symbol and so fails at expectName below.
        if (current().kind == TokenKind::Number) {
            pass.states.push_back({state->state, parseStateNumber(state->name)});
            return;
        }
        const Token valueName = expectName("a value for " + std::string(state->name));
        const std::optional<DWORD> value = findRenderStateValue(state->state, valueName.text);
        if (!value) {
            throw EffectError(valueName.where, "unknown value " + quote(valueName.text) + " for " +
                                                   std::string(state->name));
        }
        pass.states.push_back({state->state, *value});
    }

    // Must stay declared before current_, whose initializer already calls lexer_.next().
    Lexer lexer_;
    Token current_;
    EffectSource source_;
    NameSet parameterNames_;
    NameSet techniqueNames_;
};

}  // namespace

EffectSource parseEffect(std::string_view text) { return Parser(text).run(); }

}  // namespace d3d::fx
