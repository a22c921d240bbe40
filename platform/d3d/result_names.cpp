// SPDX-License-Identifier: MIT
#include "platform/d3d/result_names.h"

#include <cstdio>

namespace d3d {

// Searches a short table for the code and, when no entry matches, formats its bits as eight
// hexadecimal digits.
std::string resultName(HRESULT code) {
    struct Name {
        HRESULT code;
        const char* name;
    };
    static constexpr Name kNames[] = {
        {S_OK, "S_OK"},
        {E_FAIL, "E_FAIL"},
        {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
        {D3DERR_INVALIDCALL, "D3DERR_INVALIDCALL"},
        {D3DERR_NOTAVAILABLE, "D3DERR_NOTAVAILABLE"},
        {D3DERR_NOTFOUND, "D3DERR_NOTFOUND"},
        {D3DERR_WASSTILLDRAWING, "D3DERR_WASSTILLDRAWING"},
    };
    for (const Name& n : kNames) {
        if (n.code == code) return n.name;
    }
    // The text takes ten characters and a terminator.
    char hex[16];
    // Failure codes are negative as HRESULT; the cast prints their 32-bit pattern.
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(code));
    return hex;
}

}  // namespace d3d
