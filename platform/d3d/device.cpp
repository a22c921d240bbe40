// SPDX-License-Identifier: MIT
#include "platform/d3d/device.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/d3d/pixel_pipeline.h"
#include "platform/d3d/refusal.h"
#include "platform/d3d/surface.h"

namespace d3d {
namespace {

constexpr DWORD kClearFlags = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
constexpr DWORD kPositionMask = 0x00E;
constexpr DWORD kKnownFvf = kPositionMask | D3DFVF_DIFFUSE;

// A whole-plane fill is left to the plane (the depth plane's until it is
// next used); rectangles are filled at once.
template <class Pixel>
void fill(PixelPlane<Pixel>& plane, DWORD count, const D3DRECT* rects, Pixel value, bool later) {
    if (count == 0) {
        if (later) {
            plane.fillAllLater(value);
        } else {
            plane.fillAll(value);
        }
        return;
    }
    plane.materialize();
    const LONG width = static_cast<LONG>(plane.width), height = static_cast<LONG>(plane.height);
    for (DWORD i = 0; i < count; ++i) {
        const LONG x1 = std::clamp(rects[i].x1, 0, width), x2 = std::clamp(rects[i].x2, 0, width);
        const LONG y1 = std::clamp(rects[i].y1, 0, height), y2 = std::clamp(rects[i].y2, 0, height);
        plane.fillRect(x1, y1, std::max(x1, x2), y2, value);
    }
}

HRESULT copyConstants(Float4* registers, UINT start, const float* from, UINT count) {
    if (from == nullptr || start > kConstantRegisters || count > kConstantRegisters - start) {
        return D3DERR_INVALIDCALL;
    }
    std::copy(from, from + count * 4, &registers[start].x);
    return S_OK;
}

HRESULT readConstants(const Float4* registers, UINT start, float* to, UINT count) {
    if (to == nullptr || start > kConstantRegisters || count > kConstantRegisters - start) {
        return D3DERR_INVALIDCALL;
    }
    std::copy(&registers[start].x, &registers[start].x + count * 4, to);
    return S_OK;
}

}  // namespace

Device::Device(IDirect3D9* owner, const SwapChainSetup& setup)
    : owner_(owner),
      setup_(setup),
      presenter_(static_cast<int>(setup.width), static_cast<int>(setup.height)),
      backBuffer_(setup.width, setup.height, setup.format, presenter_.pixels()),
      renderStates_(setup.depthBuffer),
      retrace_(monotonicNanoseconds()) {
    if (setup.depthBuffer) depthBuffer_.emplace(setup.width, setup.height, D3DFMT_D16);
    owner_->AddRef();
}

Device::~Device() {
    rebind(declaration_, static_cast<VertexDeclaration*>(nullptr));
    rebind(indices_, static_cast<IndexBuffer*>(nullptr));
    for (Stream& stream : streams_) rebind(stream.buffer, static_cast<VertexBuffer*>(nullptr));
    owner_->Release();
}

HRESULT Device::GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type,
                              IDirect3DSurface9** surface) {
    if (surface == nullptr) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (swapChain != 0 || backBuffer != 0 || type != D3DBACKBUFFER_TYPE_MONO) {
        return D3DERR_INVALIDCALL;
    }
    return makeObject<Surface<std::uint32_t>>(surface, this, backBuffer_);
}

HRESULT Device::GetDepthStencilSurface(IDirect3DSurface9** surface) {
    if (surface == nullptr) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (!depthBuffer_) return D3DERR_NOTFOUND;
    return makeObject<Surface<std::uint16_t>>(surface, this, *depthBuffer_);
}

HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                      DWORD) {
    if (flags == 0 || (flags & ~kClearFlags) != 0 || (count != 0 && rects == nullptr)) {
        return D3DERR_INVALIDCALL;
    }
    // D16 has no stencil bits.
    if ((flags & D3DCLEAR_STENCIL) != 0) return D3DERR_INVALIDCALL;
    const bool depth = (flags & D3DCLEAR_ZBUFFER) != 0;
    if (depth && (!depthBuffer_ || !(z >= 0.0f && z <= 1.0f) || depthBuffer_->locked)) {
        return D3DERR_INVALIDCALL;
    }
    if ((flags & D3DCLEAR_TARGET) != 0 && backBuffer_.locked) return D3DERR_INVALIDCALL;

    if ((flags & D3DCLEAR_TARGET) != 0) {
        fill(backBuffer_, count, rects, static_cast<std::uint32_t>(color), false);
    }
    if (depth) fill(*depthBuffer_, count, rects, quantizeDepth(z), true);
    return S_OK;
}

HRESULT Device::BeginScene() {
    if (inScene_) return D3DERR_INVALIDCALL;
    inScene_ = true;
    return S_OK;
}

HRESULT Device::EndScene() {
    if (!inScene_) return D3DERR_INVALIDCALL;
    inScene_ = false;
    return S_OK;
}

HRESULT Device::Present(const RECT* sourceRect, const RECT* destRect, HWND destWindow,
                        const void* dirtyRegion) {
    // Only the whole back buffer to the device's own window.
    if (inScene_ || sourceRect != nullptr || destRect != nullptr || dirtyRegion != nullptr ||
        (destWindow != nullptr && destWindow != setup_.window)) {
        return D3DERR_INVALIDCALL;
    }
    if (setup_.interval != D3DPRESENT_INTERVAL_IMMEDIATE) retrace_.waitForNextTick();
    return presenter_.show() ? S_OK : E_FAIL;
}

HRESULT Device::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                        IDirect3DVertexDeclaration9** declaration) {
    if (declaration == nullptr)
        return refuse(D3DERR_INVALIDCALL, "the declaration pointer is null");
    *declaration = nullptr;
    if (const HRESULT result = VertexDeclaration::validate(elements); FAILED(result)) return result;
    return makeObject<VertexDeclaration>(declaration, this, elements);
}

HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                   IDirect3DVertexBuffer9** buffer, HANDLE* sharedHandle) {
    if (buffer == nullptr) return refuse(D3DERR_INVALIDCALL, "the buffer pointer is null");
    *buffer = nullptr;
    if (const HRESULT result = VertexBuffer::validate(length, pool, sharedHandle); FAILED(result))
        return result;
    return makeObject<VertexBuffer>(buffer, this, length, usage, fvf, pool);
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DIndexBuffer9** buffer, HANDLE* sharedHandle) {
    if (buffer == nullptr) return refuse(D3DERR_INVALIDCALL, "the buffer pointer is null");
    *buffer = nullptr;
    if (const HRESULT result = IndexBuffer::validate(length, format, pool, sharedHandle);
        FAILED(result)) {
        return result;
    }
    return makeObject<IndexBuffer>(buffer, this, length, usage, format, pool);
}

HRESULT Device::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
    rebind(declaration_, static_cast<VertexDeclaration*>(declaration));
    fvf_ = 0;
    return S_OK;
}

HRESULT Device::GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) {
    if (declaration == nullptr) return D3DERR_INVALIDCALL;
    *declaration = declaration_;
    if (declaration_ != nullptr) declaration_->AddRef();
    return S_OK;
}

HRESULT Device::SetFVF(DWORD fvf) {
    const DWORD position = fvf & kPositionMask;
    if ((fvf & ~kKnownFvf) != 0 ||
        (position != 0 && position != D3DFVF_XYZ && position != D3DFVF_XYZRHW)) {
        return D3DERR_INVALIDCALL;
    }
    // A vertex format replaces the declaration, as Direct3D does.
    if (fvf != 0) rebind(declaration_, static_cast<VertexDeclaration*>(nullptr));
    fvf_ = fvf;
    return S_OK;
}

HRESULT Device::GetFVF(DWORD* fvf) {
    if (fvf == nullptr) return D3DERR_INVALIDCALL;
    *fvf = fvf_;
    return S_OK;
}

HRESULT Device::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset,
                                UINT stride) {
    if (stream >= kStreamCount) return D3DERR_INVALIDCALL;
    Stream& s = streams_[stream];
    rebind(s.buffer, static_cast<VertexBuffer*>(buffer));
    s.offset = offset;
    s.stride = stride;
    return S_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer9* indices) {
    rebind(indices_, static_cast<IndexBuffer*>(indices));
    return S_OK;
}

HRESULT Device::SetVertexShader(const VertexStage* stage) {
    vertexStage_ = stage;
    return S_OK;
}

HRESULT Device::GetVertexShader(const VertexStage** stage) {
    if (stage == nullptr) return D3DERR_INVALIDCALL;
    *stage = vertexStage_;
    return S_OK;
}

HRESULT Device::SetPixelShader(const PixelStage* stage) {
    pixelStage_ = stage;
    return S_OK;
}

HRESULT Device::GetPixelShader(const PixelStage** stage) {
    if (stage == nullptr) return D3DERR_INVALIDCALL;
    *stage = pixelStage_;
    return S_OK;
}

namespace {

// What a line draws with: opaque, on top of everything, whichever way it winds.
constexpr D3DRENDERSTATETYPE kLineStates[] = {D3DRS_ZENABLE, D3DRS_CULLMODE, D3DRS_ALPHABLENDENABLE,
                                              D3DRS_ALPHATESTENABLE};
constexpr DWORD kLineValues[] = {D3DZB_FALSE, D3DCULL_NONE, FALSE, FALSE};

}  // namespace

void Device::beginLines(LineStates& saved) {
    saved = {renderStates_[D3DRS_ZENABLE],
             renderStates_[D3DRS_CULLMODE],
             renderStates_[D3DRS_ALPHABLENDENABLE],
             renderStates_[D3DRS_ALPHATESTENABLE],
             fvf_,
             vertexStage_,
             pixelStage_,
             declaration_};
    if (declaration_ != nullptr) declaration_->AddRef();
    for (std::size_t i = 0; i < std::size(kLineStates); ++i) {
        renderStates_.assign(kLineStates[i], kLineValues[i]);
    }
    vertexStage_ = nullptr;
    pixelStage_ = nullptr;
    // As SetFVF does: the format replaces the declaration.
    rebind(declaration_, static_cast<VertexDeclaration*>(nullptr));
    fvf_ = kTransformedColorFvf;
}

void Device::endLines(const LineStates& saved) {
    const DWORD values[] = {saved.zEnable, saved.cullMode, saved.alphaBlend, saved.alphaTest};
    for (std::size_t i = 0; i < std::size(kLineStates); ++i) {
        renderStates_.assign(kLineStates[i], values[i]);
    }
    vertexStage_ = saved.vertexStage;
    pixelStage_ = saved.pixelStage;
    // As SetVertexDeclaration and then, without one, SetFVF with the saved format.
    rebind(declaration_, saved.declaration);
    fvf_ = saved.declaration == nullptr ? saved.fvf : 0;
    if (saved.declaration != nullptr) saved.declaration->Release();
}

HRESULT Device::SetVertexShaderConstantF(UINT start, const float* data, UINT count) {
    return copyConstants(vertexConstants_, start, data, count);
}

HRESULT Device::GetVertexShaderConstantF(UINT start, float* data, UINT count) {
    return readConstants(vertexConstants_, start, data, count);
}

HRESULT Device::SetPixelShaderConstantF(UINT start, const float* data, UINT count) {
    return copyConstants(pixelConstants_, start, data, count);
}

HRESULT Device::GetPixelShaderConstantF(UINT start, float* data, UINT count) {
    return readConstants(pixelConstants_, start, data, count);
}

}  // namespace d3d
