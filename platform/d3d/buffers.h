// SPDX-License-Identifier: MIT
#pragma once

// Vertex and index buffers: plain memory the draws read from, locked by
// Direct3D's rules: one lock at a time, offset 0 and size 0 for the whole
// buffer, size 0 meaning "to the end".

#include <vector>

#include "platform/d3d/device_resource.h"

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

// What both kinds of buffer are and do; each adds its description.
template <class Interface>
class Buffer : public DeviceResource<Interface> {
public:
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD) override {
        return memory_.lock(offset, size, data);
    }
    HRESULT Unlock() override { return memory_.unlock(); }

    const LockableMemory& memory() const { return memory_; }

protected:
    Buffer(IDirect3DDevice9* device, UINT size, DWORD usage, D3DPOOL pool)
        : DeviceResource<Interface>(device), memory_(size), usage_(usage), pool_(pool) {}

    LockableMemory memory_;
    DWORD usage_;
    D3DPOOL pool_;
};

class VertexBuffer final : public Buffer<IDirect3DVertexBuffer9> {
public:
    // The checks of CreateVertexBuffer's arguments: D3DERR_INVALIDCALL,
    // with the refusal saying why, or S_OK.
    static HRESULT validate(UINT size, D3DPOOL pool, const HANDLE* sharedHandle);
    VertexBuffer(IDirect3DDevice9* device, UINT size, DWORD usage, DWORD fvf, D3DPOOL pool)
        : Buffer(device, size, usage, pool), fvf_(fvf) {}

    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

private:
    DWORD fvf_;
};

class IndexBuffer final : public Buffer<IDirect3DIndexBuffer9> {
public:
    // The checks of CreateIndexBuffer's arguments, as for vertex buffers.
    static HRESULT validate(UINT size, D3DFORMAT format, D3DPOOL pool, const HANDLE* sharedHandle);
    IndexBuffer(IDirect3DDevice9* device, UINT size, DWORD usage, D3DFORMAT format, D3DPOOL pool)
        : Buffer(device, size, usage, pool), format_(format) {}

    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;

    UINT indexSize() const { return format_ == D3DFMT_INDEX32 ? 4 : 2; }
    UINT indexCount() const { return memory_.size() / indexSize(); }
    UINT index(UINT i) const;

private:
    D3DFORMAT format_;
};

}  // namespace d3d
