/*
 * Runs quotedText over a table of inputs and compares each result, quotes included, with the exact
 * text expected. One loop handles the whole table with EXPECT_EQ, which does not stop at a
 * failure, so a single run reports each row that differs, labelled by its description. A new rule
 * for escaping or cutting needs only a new row.
 */
#include "gfx/quoted_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* what;
    // A std::string rather than a C string, so that the row built with length 3 keeps its NUL and
    // the b after it.
    std::string text;
    std::string quoted;
};

TEST(QuotedText, EscapesWhatWouldBreakTheLineAndCutsLongText) {
    // The longest plain text shown whole; with one more character the dots appear inside the
    // closing quote.
    const std::string sixtyFour(64, 'a');
    const Case cases[] = {
        {"plain", "--bogus", "'--bogus'"},
        {"empty", "", "''"},
        {"line breaks and tab", "a\nb\r\tc", "'a\\nb\\r\\tc'"},
        {"terminal escape and DEL", "\x1b[31m\x7f", "'\\x1b[31m\\x7f'"},
        {"NUL inside", std::string("a\0b", 3), "'a\\x00b'"},
        {"backslash, so escapes stay unambiguous", "a\\nb", "'a\\\\nb'"},
        {"UTF-8 kept", "Gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x98\x80",
         "'Gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x98\x80'"},
        {"C1 control (CSI) escaped",
         "a\xc2\x9b"
         "31m",
         "'a\\xc2\\x9b31m'"},
        {"stray and cut-off bytes escaped", "\xff\xe2\x82", "'\\xff\\xe2\\x82'"},
        {"overlong form and surrogate escaped", "\xc0\xaf\xed\xa0\x80",
         "'\\xc0\\xaf\\xed\\xa0\\x80'"},
        {"64 characters kept whole", sixtyFour, "'" + sixtyFour + "'"},
        {"65 cut to 64", sixtyFour + "b", "'" + sixtyFour + "...'"},
        {"cut between characters, not inside one", std::string(63, 'a') + "\xc3\xa9\xc3\xa9",
         "'" + std::string(63, 'a') + "\xc3\xa9...'"},
        {"an escape counts as one character", std::string(63, 'a') + "\n\n",
         "'" + std::string(63, 'a') + "\\n...'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quotedText(c.text), c.quoted) << c.what;
    }
}

}  // namespace
