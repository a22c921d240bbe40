/*
 * Makes text printable by turning control bytes into escapes such as \x0A, then shortens a long
 * result to its end, behind three dots.
 */
#include "gfx/outside_text.h"

#include <cstdio>

std::string shownText(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char code[5];
            std::snprintf(code, sizeof code, "\\x%02X", byte);
            escaped += code;
        } else {
            escaped += c;
        }
    }
    if (escaped.size() <= kShownTextLimit) return escaped;
    constexpr std::string_view kCut = "...";
    // The dots count toward the limit, which applies to escaped bytes: a limit of 100 would keep
    // 97.
    std::size_t from = escaped.size() - (kShownTextLimit - kCut.size());
    // Not into the middle of a UTF-8 character.
    while (from < escaped.size() && (static_cast<unsigned char>(escaped[from]) & 0xC0) == 0x80) {
        ++from;
    }
    return std::string(kCut) + escaped.substr(from);
}
