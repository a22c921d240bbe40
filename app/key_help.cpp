// SPDX-License-Identifier: MIT
#include "app/key_help.h"

#include <vector>

#include "app/key_table.h"

std::span<const KeyHelpRow> keyHelpRows() {
    static const std::vector<KeyHelpRow> rows = [] {
        std::vector<KeyHelpRow> words;
        for (const KeyRow& row : keyTable()) words.push_back({row.keys, row.does});
        return words;
    }();
    return rows;
}
