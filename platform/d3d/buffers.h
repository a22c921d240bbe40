#pragma once

// Vertex and index buffers: plain memory the draws read from.

#include "platform/d3d/device_resource.h"
#include "platform/d3d/lockable_memory.h"

namespace d3d {

class VertexBuffer final : public DeviceResource<IDirect3DVertexBuffer9> {
public:
    // The checks of CreateVertexBuffer's arguments: D3DERR_INVALIDCALL,
    // with the refusal saying why, or S_OK.
    static HRESULT validate(UINT size, D3DPOOL pool, const HANDLE* sharedHandle);
    VertexBuffer(IDirect3DDevice9* device, UINT size, DWORD usage, DWORD fvf, D3DPOOL pool)
        : DeviceResource(device), memory_(size), usage_(usage), fvf_(fvf), pool_(pool) {}

    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD) override { return memory_.lock(offset, size, data); }
    HRESULT Unlock() override { return memory_.unlock(); }

    const LockableMemory& memory() const { return memory_; }

private:
    LockableMemory memory_;
    DWORD usage_;
    DWORD fvf_;
    D3DPOOL pool_;
};

class IndexBuffer final : public DeviceResource<IDirect3DIndexBuffer9> {
public:
    // The checks of CreateIndexBuffer's arguments, as for vertex buffers.
    static HRESULT validate(UINT size, D3DFORMAT format, D3DPOOL pool, const HANDLE* sharedHandle);
    IndexBuffer(IDirect3DDevice9* device, UINT size, DWORD usage, D3DFORMAT format, D3DPOOL pool)
        : DeviceResource(device), memory_(size), usage_(usage), format_(format), pool_(pool) {}

    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD) override { return memory_.lock(offset, size, data); }
    HRESULT Unlock() override { return memory_.unlock(); }

    const LockableMemory& memory() const { return memory_; }
    UINT indexSize() const { return format_ == D3DFMT_INDEX32 ? 4 : 2; }
    UINT indexCount() const { return memory_.size() / indexSize(); }
    UINT index(UINT i) const;

private:
    LockableMemory memory_;
    DWORD usage_;
    D3DFORMAT format_;
    D3DPOOL pool_;
};

}  // namespace d3d
