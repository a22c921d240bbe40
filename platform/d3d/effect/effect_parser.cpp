#include "platform/d3d/effect/effect_parser.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/d3d/effect/case_insensitive.h"
#include "platform/d3d/effect/effect_lexer.h"
#include "platform/d3d/effect/render_state_table.h"

namespace d3d::fx {
namespace {

std::optional<ValueType> typeOf(const Token& token) {
    if (token.kind != TokenKind::Name) return std::nullopt;
    return valueTypeNamed(token.text);
}

std::string quoted(const Token& token) {
    return token.kind == TokenKind::End ? token.text : "'" + token.text + "'";
}

class Parser {
public:
    explicit Parser(std::string_view text) : tokens_(tokenize(text)) {}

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
    const Token& current() const { return tokens_[pos_]; }
    const Token& take() { return tokens_[current().kind == TokenKind::End ? pos_ : pos_++]; }

    [[noreturn]] void fail(const std::string& what) const { throw EffectError(current().where, what); }

    bool atSymbol(char c) const { return current().kind == TokenKind::Symbol && current().text[0] == c; }

    void expectSymbol(char c) {
        if (!atSymbol(c)) fail(std::string("expected '") + c + "', found " + quoted(current()));
        take();
    }

    const Token& expectName(const std::string& what) {
        if (current().kind != TokenKind::Name) fail("expected " + what + ", found " + quoted(current()));
        return take();
    }

    void parseDeclaration() {
        ParameterDeclaration parameter;
        parameter.type = *typeOf(take());
        const Token& name = expectName("a parameter name");
        const bool duplicate = std::ranges::any_of(
            source_.parameters, [&](const ParameterDeclaration& p) { return p.name == name.text; });
        if (duplicate) throw EffectError(name.where, "parameter '" + name.text + "' is already declared");
        parameter.name = name.text;
        parameter.where = name.where;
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

    void parseInitializer(ParameterDeclaration& parameter) {
        if (parameter.type == ValueType::Bool) {
            if (current().kind == TokenKind::Name && (current().text == "true" || current().text == "false")) {
                parameter.initial[0] = take().text == "true" ? 1.0f : 0.0f;
                return;
            }
            fail("expected true or false, found " + quoted(current()));
        }
        if (parameter.type == ValueType::Float) {
            parameter.initial[0] = parseFloat();
            return;
        }
        const SourceLocation open = current().where;
        expectSymbol('{');
        int count = 0;
        const int wanted = floatCount(parameter.type);
        for (;;) {
            const float value = parseFloat();
            if (count < wanted) parameter.initial[static_cast<std::size_t>(count)] = value;
            ++count;
            if (!atSymbol(',')) break;
            take();
        }
        expectSymbol('}');
        if (count != wanted) {
            throw EffectError(open, "'" + parameter.name + "' is a " + typeName(parameter.type) + " and takes " +
                                        std::to_string(wanted) + " values, found " + std::to_string(count));
        }
    }

    float parseFloat() {
        const bool negative = atSymbol('-');
        if (negative) take();
        if (current().kind != TokenKind::Number) fail("expected a number, found " + quoted(current()));
        std::string_view text = current().text;
        if (text.ends_with('f') || text.ends_with('F')) text.remove_suffix(1);
        float value = 0.0f;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
            fail("malformed number " + quoted(current()));
        }
        take();
        return negative ? -value : value;
    }

    // A whole number for a render state: decimal or 0x hex.
    DWORD parseStateNumber(std::string_view stateName) {
        const Token& token = current();
        std::string_view text = token.text;
        int base = 10;
        if (text.starts_with("0x") || text.starts_with("0X")) {
            text.remove_prefix(2);
            base = 16;
        }
        DWORD value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
        if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
            fail("expected a whole number for " + std::string(stateName) + ", found " + quoted(token));
        }
        take();
        return value;
    }

    void parseTechnique() {
        take();
        const Token& name = expectName("a technique name");
        const bool duplicate = std::ranges::any_of(
            source_.techniques, [&](const TechniqueSource& t) { return t.name == name.text; });
        if (duplicate) throw EffectError(name.where, "technique '" + name.text + "' is already defined");
        TechniqueSource technique{name.text, {}};
        expectSymbol('{');
        while (!atSymbol('}')) {
            if (current().kind != TokenKind::Name || current().text != "pass") {
                fail("expected 'pass' or '}', found " + quoted(current()));
            }
            parsePass(technique);
        }
        take();
        source_.techniques.push_back(std::move(technique));
    }

    void parsePass(TechniqueSource& technique) {
        take();
        PassSource pass;
        if (current().kind == TokenKind::Name) {
            const Token& name = take();
            const bool duplicate = std::ranges::any_of(
                technique.passes, [&](const PassSource& p) { return p.name == name.text; });
            if (duplicate) {
                throw EffectError(name.where, "pass '" + name.text + "' is already defined in technique '" +
                                                  technique.name + "'");
            }
            pass.name = name.text;
        }
        expectSymbol('{');
        std::vector<std::string> assigned;
        while (!atSymbol('}')) {
            const Token& target = expectName("a pass state or '}'");
            const bool twice = std::ranges::any_of(assigned, [&](const std::string& s) {
                return sameIgnoringCase(s, target.text);
            });
            if (twice) throw EffectError(target.where, "'" + target.text + "' is set twice in this pass");
            assigned.push_back(target.text);
            expectSymbol('=');
            parseAssignment(target, pass);
            expectSymbol(';');
        }
        take();
        technique.passes.push_back(std::move(pass));
    }

    void parseAssignment(const Token& target, PassSource& pass) {
        if (sameIgnoringCase(target.text, "VertexShader") || sameIgnoringCase(target.text, "PixelShader")) {
            const Token& stage = expectName("a stage name");
            auto& slot = sameIgnoringCase(target.text, "VertexShader") ? pass.vertexStage : pass.pixelStage;
            slot = StageReference{stage.text, stage.where};
            return;
        }
        const std::optional<RenderStateName> state = findRenderState(target.text);
        if (!state) throw EffectError(target.where, "unknown render state '" + target.text + "'");
        if (current().kind == TokenKind::Number) {
            pass.states.push_back({state->state, parseStateNumber(state->name)});
            return;
        }
        const Token& valueName = expectName("a value for " + std::string(state->name));
        const std::optional<DWORD> value = findRenderStateValue(state->state, valueName.text);
        if (!value) {
            throw EffectError(valueName.where,
                              "unknown value '" + valueName.text + "' for " + std::string(state->name));
        }
        pass.states.push_back({state->state, *value});
    }

    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
    EffectSource source_;
};

}  // namespace

EffectSource parseEffect(std::string_view text) { return Parser(text).run(); }

}  // namespace d3d::fx
