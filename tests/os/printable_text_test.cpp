// SPDX-License-Identifier: MIT
// Outside text as a message shows it: one short line, no control character.

#include "platform/printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PrintableText, CutsAndEscapesOutsideText) {
    const std::string a64(64, 'A');
    struct Case {
        const char* what;
        std::string text;
        std::string shown;
    } const cases[] = {
        {"plain", ":0.0", ":0.0"},
        {"empty", "", ""},
        {"64 bytes whole", a64, a64},
        {"65 bytes cut", a64 + "B", a64 + "..."},
        {"100000 bytes cut", std::string(100000, 'A'), a64 + "..."},
        {"a newline cannot forge a line", ":0\nvelmora: fake line", ":0\\x0avelmora: fake line"},
        {"ESC and BEL", "\x1b[31mred\a", "\\x1b[31mred\\x07"},
        {"NUL, tab, CR, DEL", std::string("a\0b\t\r\x7f", 6), "a\\x00b\\x09\\x0d\\x7f"},
        {"a backslash is told from an escape", "\\x0a", "\\\\x0a"},
        {"C1 control CSI in UTF-8",
         "a\xc2\x9b"
         "31m",
         "a\\xc2\\x9b31m"},
        {"other UTF-8 kept", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
         "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        // A terminal reading bytes takes 0x80 to 0x9F as C1 controls (0x9B as CSI).
        {"a lone C1 byte",
         "a\x9b"
         "31m\x85",
         "a\\x9b31m\\x85"},
        {"C1 bytes after a whole character", "\xc3\xa9\x9b", "\xc3\xa9\\x9b"},
        {"C1 bytes of a character left unfinished", "\xe2\x9b", "\xe2\\x9b"},
        {"an overlong ESC is no character", "\xe0\x80\x9b", "\xe0\\x80\\x9b"},
        {"a surrogate is no character", "\xed\xa0\x80", "\xed\xa0\\x80"},
        {"above U+10FFFF is no character", "\xf4\x90\x80\x80", "\xf4\\x90\\x80\\x80"},
        {"other lone bytes kept", "\xa0\xff", "\xa0\xff"},
        {"a cut does not split a character", std::string(63, 'A') + "\xc3\xa9",
         std::string(63, 'A') + "..."},
        {"escapes are counted as the bytes they stand for", std::string(64, '\n') + "x",
         [] {
             std::string s;
             for (int i = 0; i < 64; ++i) s += "\\x0a";
             return s + "...";
         }()},
    };
    for (const Case& c : cases) EXPECT_EQ(printable(c.text), c.shown) << c.what;
}

// The cut at each byte of 2-, 3- and 4-byte characters keeps the character
// only when it ends within the first 64 bytes.
TEST(PrintableText, TheCutNeverSplitsACharacter) {
    for (const std::string character : {"\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80"}) {
        for (std::size_t start = 64 - character.size(); start <= 64; ++start) {
            const std::string before(start, 'A');
            const std::string text = before + character + "z";
            const bool whole = start + character.size() <= 64;
            EXPECT_EQ(printable(text), (whole ? before + character : before) + "...")
                << character.size() << "-byte character at byte " << start;
        }
    }
}

TEST(PrintableText, WholeTextKeptWhenAskedAndQuotedForms) {
    const std::string whole(200, 'x');
    // npos lifts the limit: 201 bytes go in and 204 characters come out.
    EXPECT_EQ(printable(whole + "\n", std::string_view::npos), whole + "\\x0a");
    EXPECT_EQ(quote("g_CamPos"), "'g_CamPos'");
    // The same limit applies, with the dots inside the closing quote.
    EXPECT_EQ(quote(std::string(65, 'A')), "'" + std::string(64, 'A') + "...'");
    EXPECT_EQ(quote("a\nb"), "'a\\x0ab'");
}

}  // namespace
