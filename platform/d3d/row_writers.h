// SPDX-License-Identifier: MIT
#pragma once

// The last steps of the pixel pipeline for a row of shaded colours when no
// depth test runs: alpha test, blend and write. One writer is chosen per
// draw for the states in force, so that the common cases run as tight
// loops; every writer gives exactly what the pixel-by-pixel rules give.

#include <cstdint>
#include <optional>

#include "platform/d3d/fragment_state.h"
#include "platform/d3d/source_alpha_blend.h"

namespace d3d {

using RowWriter = void (*)(const FragmentState& state, const std::uint32_t* colours,
                           std::uint32_t* target, int count);

RowWriter chooseRowWriter(const FragmentState& state);

// The state's blend when it is the source-alpha blend those loops do.
std::optional<SourceAlphaBlend> sourceAlphaBlend(const FragmentState& state);

// True when the writer for this state only stores each colour.
inline bool writesOnly(const FragmentState& state) { return !state.alphaTest && !state.blend; }

}  // namespace d3d
