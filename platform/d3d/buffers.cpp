// SPDX-License-Identifier: MIT
#include "platform/d3d/buffers.h"

#include <cstring>
#include <string>

#include "platform/d3d/refusal.h"

namespace d3d {
namespace {

// What both kinds of buffer require; clears the refusal when all holds.
HRESULT validateCommon(D3DPOOL pool, const HANDLE* sharedHandle) {
    // This comes before the pool check, so a call that is wrong in both is refused for the handle.
    if (sharedHandle != nullptr) {
        return refuse(D3DERR_INVALIDCALL, "shared handles are not supported");
    }
    if (pool != D3DPOOL_MANAGED && pool != D3DPOOL_DEFAULT && pool != D3DPOOL_SYSTEMMEM) {
        return refuse(D3DERR_INVALIDCALL, "pool " + std::to_string(pool) + " is not supported");
    }
    clearRefusal();
    return S_OK;
}

}  // namespace

HRESULT LockableMemory::lock(UINT offset, UINT size, void** data) {
    if (data == nullptr) return D3DERR_INVALIDCALL;
    *data = nullptr;
    if (locked_) return D3DERR_INVALIDCALL;
    // The first test keeps the unsigned subtraction from wrapping, which offset + size could do.
    // With 100 bytes, offset 60 and size 41 fail because 41 > 40, while offset 100 and size 0 pass
    // and give the address one past the end.
    if (offset > bytes_.size() || size > bytes_.size() - offset) return D3DERR_INVALIDCALL;
    // Only the flag records a lock, not its range, so unlock needs no arguments and works for
    // whichever range was taken.
    locked_ = true;
    *data = bytes_.data() + offset;
    return S_OK;
}

HRESULT LockableMemory::unlock() {
    if (!locked_) return D3DERR_INVALIDCALL;
    locked_ = false;
    return S_OK;
}

HRESULT VertexBuffer::validate(UINT size, D3DPOOL pool, const HANDLE* sharedHandle) {
    if (size == 0) return refuse(D3DERR_INVALIDCALL, "a vertex buffer of 0 bytes is not supported");
    return validateCommon(pool, sharedHandle);
}

HRESULT IndexBuffer::validate(UINT size, D3DFORMAT format, D3DPOOL pool,
                              const HANDLE* sharedHandle) {
    // 0 stands for any format that is not an index format.
    const UINT indexSize = format == D3DFMT_INDEX16 ? 2 : format == D3DFMT_INDEX32 ? 4 : 0;
    if (indexSize == 0) {
        return refuse(D3DERR_INVALIDCALL,
                      "format " + std::to_string(format) + " is not an index format");
    }
    // One whole index is enough and the length need not be a multiple of the index size: 5 bytes
    // of 16-bit indices pass, and indexCount() then gives 2.
    if (size < indexSize) {
        return refuse(D3DERR_INVALIDCALL,
                      "length " + std::to_string(size) + " is shorter than one index");
    }
    return validateCommon(pool, sharedHandle);
}

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc) {
    if (desc == nullptr) return D3DERR_INVALIDCALL;
    *desc = {D3DFMT_UNKNOWN, usage_, pool_, memory_.size(), fvf_};
    return S_OK;
}

HRESULT IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc) {
    if (desc == nullptr) return D3DERR_INVALIDCALL;
    *desc = {format_, usage_, pool_, memory_.size()};
    return S_OK;
}

UINT IndexBuffer::index(UINT i) const {
    // The cast widens i before the multiplication, so the byte offset is worked out in size_t. The
    // caller must keep i below indexCount(), as nothing here checks it.
    const BYTE* at = memory_.data() + static_cast<std::size_t>(i) * indexSize();
    if (format_ == D3DFMT_INDEX32) {
        std::uint32_t value;
        // Copying the bytes avoids reading an integer through a BYTE pointer, which would break
        // the aliasing rules.
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    std::uint16_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

}  // namespace d3d
