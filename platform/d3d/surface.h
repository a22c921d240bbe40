// SPDX-License-Identifier: MIT
#pragma once

// The surface objects through which the device's pixel planes are described
// and locked.

#include "platform/d3d/d3d9.h"
#include "platform/d3d/pixel_plane.h"
#include "platform/d3d/ref_counted.h"

namespace d3d {

// Tells the device that made a surface that one of its planes is being locked.
void beforePlaneLock(IDirect3DDevice9* device);

// A view of one plane; it holds a reference on the device that owns it.
template <class Pixel>
class Surface final : public RefCounted<IDirect3DSurface9> {
public:
    Surface(IDirect3DDevice9* device, PixelPlane<Pixel>& plane) : device_(device), plane_(plane) {
        device_->AddRef();
    }
    ~Surface() override { device_->Release(); }

    HRESULT GetDesc(D3DSURFACE_DESC* desc) override {
        if (desc == nullptr) return D3DERR_INVALIDCALL;
        *desc = {plane_.format, plane_.width, plane_.height};
        return S_OK;
    }
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD) override {
        if (locked == nullptr || rect != nullptr || plane_.locked) return D3DERR_INVALIDCALL;
        beforePlaneLock(device_);
        plane_.lock();
        *locked = {plane_.pitch(), plane_.pixels.data()};
        return S_OK;
    }
    HRESULT UnlockRect() override {
        if (!plane_.locked) return D3DERR_INVALIDCALL;
        plane_.locked = false;
        return S_OK;
    }

private:
    IDirect3DDevice9* device_;
    PixelPlane<Pixel>& plane_;
};

}  // namespace d3d
