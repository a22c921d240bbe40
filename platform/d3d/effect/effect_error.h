// SPDX-License-Identifier: MIT
#pragma once

// A load failure at a place in an effect file. Thrown inside the loader and
// turned into the one-line message of the compilation-error buffer.

#include <stdexcept>
#include <string>

// Tokens and names in the messages are quote()d.
#include "platform/printable_text.h"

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

}  // namespace d3d::fx
