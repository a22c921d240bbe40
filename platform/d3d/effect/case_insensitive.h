#pragma once

// Effect files spell state and value names in any case.

#include <algorithm>
#include <cctype>
#include <string_view>

namespace d3d::fx {

inline bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace d3d::fx
