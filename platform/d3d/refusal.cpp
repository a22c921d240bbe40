// SPDX-License-Identifier: MIT
#include "platform/d3d/refusal.h"

#include <utility>

namespace d3d {
namespace {

// Keeps one reason string for the whole program, created on first use, which refuse replaces,
// clearRefusal empties and lastRefusal exposes by reference.
std::string& refusal() {
    static std::string text;
    return text;
}

}  // namespace

const std::string& lastRefusal() { return refusal(); }

void clearRefusal() { refusal().clear(); }

HRESULT refuse(HRESULT code, std::string reason) {
    refusal() = std::move(reason);
    return code;
}

}  // namespace d3d
