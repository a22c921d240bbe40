#pragma once

// The bytes of a buffer with Direct3D's lock rules: one lock at a time,
// offset 0 and size 0 for the whole buffer, size 0 meaning "to the end".

#include <vector>

#include "platform/d3d/d3d9.h"

namespace d3d {

class LockableMemory {
public:
    // Throws std::bad_alloc when the bytes cannot be had.
    explicit LockableMemory(UINT size) : bytes_(size) {}

    HRESULT lock(UINT offset, UINT size, void** data);
    HRESULT unlock();

    bool locked() const { return locked_; }
    UINT size() const { return static_cast<UINT>(bytes_.size()); }
    const BYTE* data() const { return bytes_.data(); }

private:
    std::vector<BYTE> bytes_;
    bool locked_ = false;
};

}  // namespace d3d
