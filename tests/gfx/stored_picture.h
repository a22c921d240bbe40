// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Compares a picture to the last bit (all 32 bits of every pixel) with the
// one stored as tests/gfx/reference/<name>.png. On a mismatch the picture
// drawn is written beside the test binary as <name>.actual.png, and the
// failure says how many pixels differ. VELMORA_WRITE_REFERENCE=1 stores the
// picture drawn as the new one.
void expectMatchesStoredPicture(const std::vector<std::uint32_t>& pixels, int width, int height,
                                const std::string& name);
