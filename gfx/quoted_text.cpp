#include "gfx/quoted_text.h"

#include <cstdio>

namespace {

std::string hexEscape(unsigned char byte) {
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
    return escaped;
}

// The length of the well-formed UTF-8 character at the start of text, or 0.
// Overlong forms, surrogates and the C1 controls (U+0080..U+009F) count as
// not well-formed.
std::size_t utf8Length(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    // The length a lead byte announces, and the lowest code point that
    // length may carry (the C1 controls are 0xc2 0x80..0x9f).
    struct Form {
        unsigned char first, last;
        std::size_t length;
        unsigned int low;
    };
    static constexpr Form kForms[] = {
        {0xc2, 0xdf, 2, 0xa0}, {0xe0, 0xef, 3, 0x800}, {0xf0, 0xf4, 4, 0x10000}};
    std::size_t length = 0;
    unsigned int low = 0;
    for (const Form& form : kForms) {
        if (lead >= form.first && lead <= form.last) {
            length = form.length;
            low = form.low;
        }
    }
    if (length == 0) return 0;
    if (text.size() < length) return 0;
    unsigned int code = lead & (0x7f >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0) != 0x80) return 0;
        code = (code << 6) | (byte(i) & 0x3f);
    }
    if (code < low || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
    return length;
}

}  // namespace

std::string quotedText(std::string_view text) {
    std::string quoted = "'";
    std::size_t characters = 0;
    while (!text.empty()) {
        if (characters == kQuotedCharacters) {
            quoted += "...";
            break;
        }
        const auto c = static_cast<unsigned char>(text[0]);
        std::size_t used = 1;
        if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\t') {
            quoted += "\\t";
        } else if (c == '\r') {
            quoted += "\\r";
        } else if (c == '\\') {
            quoted += "\\\\";
        } else if (c < 0x20 || c == 0x7f) {
            quoted += hexEscape(c);
        } else if (c < 0x80) {
            quoted += static_cast<char>(c);
        } else if ((used = utf8Length(text)) != 0) {
            quoted += text.substr(0, used);
        } else {
            used = 1;
            quoted += hexEscape(c);
        }
        text.remove_prefix(used);
        ++characters;
    }
    return quoted + "'";
}
