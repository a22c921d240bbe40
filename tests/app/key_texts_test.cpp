// SPDX-License-Identifier: MIT
// The key table's words wherever the user reads them: README's Keys table,
// the manual page's KEYS and --help say each row's keys and what they do, in
// the table's order.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/key_table.h"

namespace {

struct Words {
    std::string keys, does;
    bool operator==(const Words&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Words& words) {
    return out << "'" << words.keys << "' '" << words.does << "'";
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> fileLines(const char* name) {
    std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return linesOf(text.str());
}

// The lines after the one that is `heading`, up to the next that starts
// with `next` (an empty `next`: up to the next empty line).
std::vector<std::string> section(const std::vector<std::string>& lines, const std::string& heading,
                                 const std::string& next) {
    std::vector<std::string> inside;
    bool in = false;
    for (const std::string& line : lines) {
        if (in && (next.empty() ? line.empty() : line.rfind(next, 0) == 0)) break;
        if (in) inside.push_back(line);
        in = in || line == heading;
    }
    return inside;
}

std::vector<Words> tableWords() {
    std::vector<Words> words;
    for (const KeyRow& row : keyTable()) words.push_back({row.keys, row.does});
    return words;
}

// The manual's roff: a hyphen or a minus sign of the table is a minus, \-.
std::string roff(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 3, "\u2212") == 0) {
            out += "\\-";
            i += 2;
        } else {
            out += text[i] == '-' ? "\\-" : std::string(1, text[i]);
        }
    }
    return out;
}

// A .B or .BR line's words as they print: its arguments, quoted or not, run together.
std::string printedArguments(const std::string& line) {
    std::string printed;
    std::size_t at = line.find(' ');
    while (at != std::string::npos && at < line.size()) {
        ++at;
        if (line[at] == '"') {
            const std::size_t close = line.find('"', at + 1);
            printed += line.substr(at + 1, close - at - 1);
            at = close + 1;
        } else {
            const std::size_t end = line.find(' ', at);
            printed += line.substr(at, end - at);
            at = end;
        }
    }
    return printed;
}

TEST(KeyTexts, ReadmeKeysTableIsTheKeyTable) {
    std::vector<Words> readme;
    for (const std::string& line : section(fileLines("README.md"), "## Keys", "## ")) {
        if (line.rfind("| ", 0) != 0 || line == "| key | does |") continue;
        const std::size_t middle = line.find(" | ");
        ASSERT_NE(middle, std::string::npos) << line;
        ASSERT_EQ(line.substr(line.size() - 2), " |") << line;
        readme.push_back(
            {line.substr(2, middle - 2), line.substr(middle + 3, line.size() - middle - 5)});
    }
    EXPECT_EQ(readme, tableWords());
}

// Each entry: .TP, the keys in bold, then the first line says what they do
// as a sentence; further lines may say more.
TEST(KeyTexts, ManualPageKeysAreTheKeyTable) {
    const std::vector<std::string> keys =
        section(fileLines("packaging/velmora.6.in"), ".SH KEYS", ".SH");
    std::vector<Words> manual;
    for (std::size_t i = 0; i + 2 < keys.size(); ++i) {
        if (keys[i] != ".TP") continue;
        ASSERT_EQ(keys[i + 1].rfind(".B", 0), 0u) << keys[i + 1];
        manual.push_back({printedArguments(keys[i + 1]), keys[i + 2]});
    }
    std::vector<Words> expected;
    for (const Words& row : tableWords()) {
        std::string sentence = row.does + ".";
        sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
        expected.push_back({roff(row.keys), roff(sentence)});
    }
    EXPECT_EQ(manual, expected);
}

// Keys at the third column, what they do from the 23rd, wrapped there;
// no line past the 79th.
TEST(KeyTexts, HelpListsEveryRowInItsTwoColumns) {
    const std::vector<std::string> keys = section(linesOf(helpText()), "Keys:", "");
    ASSERT_FALSE(keys.empty());
    std::vector<Words> help;
    for (const std::string& line : keys) {
        std::size_t columns = 0;
        for (const char c : line) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        EXPECT_LE(columns, 79u) << line;
        ASSERT_EQ(line.rfind("  ", 0), 0u) << line;
        if (line[2] != ' ') {  // a row's first line: its keys, alone or beside their words
            const std::size_t gap = line.find("  ", 2);
            help.push_back({line.substr(2, gap - 2), ""});
            if (gap == std::string::npos) continue;
        }
        ASSERT_FALSE(help.empty()) << line;
        const std::size_t words =
            line.find_first_not_of(' ', line[2] == ' ' ? 0 : line.find("  ", 2));
        ASSERT_EQ(words, 22u) << line;
        std::string& does = help.back().does;
        if (!does.empty()) does += ' ';
        does += line.substr(words);
    }
    EXPECT_EQ(help, tableWords());
}

}  // namespace
