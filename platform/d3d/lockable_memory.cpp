/*
 * Lends out one pointer at a time into the buffer's bytes, refusing another lock until unlock.
 */
#include "platform/d3d/lockable_memory.h"

namespace d3d {

HRESULT LockableMemory::lock(UINT offset, UINT size, void** data) {
    if (data == nullptr) return D3DERR_INVALIDCALL;
    *data = nullptr;
    if (locked_) return D3DERR_INVALIDCALL;
    // Subtracting after the offset test cannot wrap, as offset + size could.
    if (offset > bytes_.size() || size > bytes_.size() - offset) return D3DERR_INVALIDCALL;
    locked_ = true;
    *data = bytes_.data() + offset;
    return S_OK;
}

HRESULT LockableMemory::unlock() {
    if (!locked_) return D3DERR_INVALIDCALL;
    locked_ = false;
    return S_OK;
}

}  // namespace d3d
