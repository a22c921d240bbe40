#pragma once

// A load failure at a place in an effect file. Thrown inside the loader and
// turned into the one-line message of the compilation-error buffer.

#include <stdexcept>
#include <string>
#include <string_view>

namespace d3d::fx {

struct SourceLocation {
    int line = 1;
    int column = 1;
};

class EffectError : public std::runtime_error {
public:
    EffectError(SourceLocation where, const std::string& what)
        : std::runtime_error(what), where_(where) {}
    SourceLocation where() const { return where_; }

private:
    SourceLocation where_;
};

// The text in single quotes, cut to its first kQuotedLength characters and
// "..." when longer: a message stays one short line whatever the file holds.
inline constexpr std::size_t kQuotedLength = 64;
inline std::string quote(std::string_view text) {
    const bool cut = text.size() > kQuotedLength;
    std::string quoted = "'";
    quoted.append(text.substr(0, kQuotedLength));
    quoted.append(cut ? "...'" : "'");
    return quoted;
}

}  // namespace d3d::fx
