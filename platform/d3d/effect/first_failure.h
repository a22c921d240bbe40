// SPDX-License-Identifier: MIT
#pragma once

// Collects the result of a run of device calls that all go ahead whatever
// the earlier ones returned: the first failure, or S_OK.

#include "platform/win_types.h"

namespace d3d::fx {

class FirstFailure {
public:
    void add(HRESULT result) {
        if (SUCCEEDED(result_) && FAILED(result)) result_ = result;
    }
    HRESULT result() const { return result_; }

private:
    HRESULT result_ = S_OK;
};

}  // namespace d3d::fx
