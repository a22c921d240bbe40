// SPDX-License-Identifier: MIT
#include "gfx/failed_call.h"

#include "platform/d3d/refusal.h"
#include "platform/d3d/result_names.h"

// Takes whatever refusal is the latest, so call it straight after the failed call.
FailedCall FailedCall::of(const char* call, std::optional<HRESULT> result) {
    return {call, result, d3d::lastRefusal()};
}

std::string FailedCall::describe() const {
    std::string text =
        std::string(call) + " returned " + (result ? d3d::resultName(*result) : "null");
    // Without a refusal the phrase ends at the result.
    if (!refusal.empty()) text += " (" + refusal + ")";
    return text;
}
