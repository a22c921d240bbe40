// SPDX-License-Identifier: MIT
#pragma once

// A platform call that stopped the start-up, told in one phrase for its
// message: "CreateDevice returned D3DERR_NOTAVAILABLE (BackBufferCount 2 is
// not supported)".

#include <optional>
#include <string>

#include "platform/win_types.h"

struct FailedCall {
    const char* call = nullptr;     // null while nothing has failed
    std::optional<HRESULT> result;  // none for a call that returns a null object
    std::string refusal;            // the layer's reason, when it gave one

    // The call just made, with the layer's reason for turning it down.
    static FailedCall of(const char* call, std::optional<HRESULT> result);
    std::string describe() const;
};
