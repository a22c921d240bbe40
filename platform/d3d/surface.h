#pragma once

// The device's own pixel planes (the 32-bit back buffer and the 16-bit
// depth buffer) and the surface objects through which they are read.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/d3d/d3d9.h"
#include "platform/d3d/ref_counted.h"

namespace d3d {

template <class Pixel>
struct PixelPlane {
    PixelPlane(UINT w, UINT h, D3DFORMAT f) : PixelPlane(w, h, f, nullptr) {}
    // Over w * h pixels of memory that outlives the plane (the presenter's),
    // or over storage of its own where memory is null.
    PixelPlane(UINT w, UINT h, D3DFORMAT f, Pixel* memory)
        : width(w), height(h), format(f), storage_(memory != nullptr ? 0 : std::size_t{w} * h),
          pixels(memory != nullptr ? memory : storage_.data(), std::size_t{w} * h) {}
    PixelPlane(const PixelPlane&) = delete;
    PixelPlane& operator=(const PixelPlane&) = delete;

    Pixel* row(UINT y) { return pixels.data() + std::size_t{y} * width; }
    INT pitch() const { return static_cast<INT>(width * sizeof(Pixel)); }

    UINT width;
    UINT height;
    D3DFORMAT format;

private:
    std::vector<Pixel> storage_;

public:
    std::span<Pixel> pixels;
    bool locked = false;
};

using ColorPlane = PixelPlane<std::uint32_t>;  // A8R8G8B8 or X8R8G8B8
using DepthPlane = PixelPlane<std::uint16_t>;  // D16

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
        plane_.locked = true;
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
