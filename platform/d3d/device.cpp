// SPDX-License-Identifier: MIT
#include "platform/d3d/device.h"

#include <algorithm>
#include <cstring>

#include "platform/d3d/refusal.h"
#include "platform/d3d/surface.h"

namespace d3d {
namespace {

constexpr DWORD kClearFlags = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
constexpr DWORD kPositionMask = 0x00E;
// SetFVF refuses a format with a bit outside this mask.
constexpr DWORD kKnownFvf = kPositionMask | D3DFVF_DIFFUSE;

HRESULT copyConstants(Float4* registers, UINT start, const float* from, UINT count) {
    // Comparing count with the registers left after start avoids the sum start + count, which
    // could wrap round in UINT and pass. The first test keeps the subtraction from wrapping.
    if (from == nullptr || start > kConstantRegisters || count > kConstantRegisters - start) {
        return D3DERR_INVALIDCALL;
    }
    // Counts are in registers of four floats: start 2 and count 3 copy 12 floats, beginning at the
    // x of register 2.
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

// The back buffer is laid over the presenter's pixels, so the presenter has to be constructed
// before it.
Device::Device(IDirect3D9* owner, const SwapChainSetup& setup)
    : owner_(owner),
      setup_(setup),
      presenter_(static_cast<int>(setup.width), static_cast<int>(setup.height)),
      backBuffer_(setup.width, setup.height, setup.format, presenter_.pixels()),
      renderStates_(setup.depthBuffer),
      retrace_(monotonicNanoseconds()) {
    // Without a depth buffer depthBuffer_ stays empty, and the methods that need one test for
    // that.
    if (setup.depthBuffer) depthBuffer_.emplace(setup.width, setup.height, D3DFMT_D16);
    owner_->AddRef();
}

Device::~Device() {
    // Binding null gives back the references the device holds on its declaration, indices and
    // stream buffers; the owner goes last.
    rebind(declaration_, static_cast<VertexDeclaration*>(nullptr));
    rebind(indices_, static_cast<IndexBuffer*>(nullptr));
    for (Stream& stream : streams_) rebind(stream.buffer, static_cast<VertexBuffer*>(nullptr));
    owner_->Release();
}

HRESULT Device::GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type,
                              IDirect3DSurface9** surface) {
    if (surface == nullptr) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // There is one swap chain with one back buffer, so any other index is refused.
    if (swapChain != 0 || backBuffer != 0 || type != D3DBACKBUFFER_TYPE_MONO) {
        return D3DERR_INVALIDCALL;
    }
    // Each call makes a new surface object, but they all refer to the same plane.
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

    // After a clear of every plane nothing drawn before it shows: the
    // record starts again from here, and the frame's pixels depend on it alone.
    if (count == 0 && (flags & D3DCLEAR_TARGET) != 0 && (depth || !depthBuffer_)) {
        record_.clear();
        executed_ = 0;
        record_.clearedFirst = true;
    }
    FrameRecord& frame = recordWrite();
    if (count != 0) writtenOutside_ = true;  // a partial clear keeps what was there
    frame.put(FrameRecord::Entry::Clear, count);
    frame.putBytes(rects, count * sizeof(D3DRECT));
    frame.put(flags, color, z);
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
    // Same calls from the same start on pixels that depend on nothing else:
    // the planes already hold this frame, and it is not drawn again.
    const bool comparable = record_.clearedFirst && !writtenOutside_;
    const bool same = comparable && previousComparable_ && record_.sameAs(previous_);
    if (!same) {
        executePending();
        windowCurrent_ = false;
    }
    // Asked only of a frame that would not be put: one put anyway may leave
    // an Expose for a later frame, which then is put once more.
    bool shown = true;
    if (!windowCurrent_ || presenter_.windowNeedsRepaint()) {
        shown = presenter_.show();
        windowCurrent_ = shown;
    }
    previousComparable_ = comparable;
    previous_.swap(record_);
    record_.clear();
    executed_ = 0;
    writtenOutside_ = false;
    // The frame is on screen as soon as it is drawn; the retrace is waited for after it.
    if (setup_.interval != D3DPRESENT_INTERVAL_IMMEDIATE) retrace_.waitForNextTick();
    return shown ? S_OK : E_FAIL;
}

void Device::openRecord() {
    // Drawing without Present or a clear would grow it without end; such a
    // frame is drawn and counts as changed.
    if (record_.size() > kRecordLimit) {
        executePending();
        writtenOutside_ = true;
        record_.clear();
        executed_ = 0;
    }
    if (record_.empty()) {
        record_.put(FrameRecord::Entry::Start, renderStates_, samplerStates_, pixelStage_,
                    pixelConstants_);
        recordedStates_ = renderStates_;
        for (std::size_t i = 0; i < unrecordedCount_; ++i)
            unrecorded_[unrecordedStates_[i]] = false;
        unrecordedCount_ = 0;
        recordedPixelStage_ = pixelStage_;
        pixelStageUnrecorded_ = false;
    }
}

FrameRecord& Device::recordStates() {
    FrameRecord& frame = record();
    for (std::size_t i = 0; i < unrecordedCount_; ++i) {
        const D3DRENDERSTATETYPE state = unrecordedStates_[i];
        unrecorded_[state] = false;
        const DWORD value = renderStates_[state];
        if (value == recordedStates_[state]) continue;
        recordedStates_.assign(state, value);
        frame.put(FrameRecord::Entry::RenderState, state, value);
    }
    unrecordedCount_ = 0;
    if (pixelStageUnrecorded_ && pixelStage_ != recordedPixelStage_) {
        recordedPixelStage_ = pixelStage_;
        frame.put(FrameRecord::Entry::PixelStage, pixelStage_);
    }
    pixelStageUnrecorded_ = false;
    return frame;
}

void Device::beforePlaneLock() {
    executePending();
    writtenOutside_ = true;
}

// The cast is unchecked, so the device must be one of this layer's own.
void beforePlaneLock(IDirect3DDevice9* device) { static_cast<Device*>(device)->beforePlaneLock(); }

HRESULT Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    const HRESULT result = samplerStates_.set(sampler, type, value);
    if (SUCCEEDED(result)) {
        record().put(FrameRecord::Entry::SamplerState, sampler, static_cast<DWORD>(type), value);
    }
    return result;
}

HRESULT Device::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                        IDirect3DVertexDeclaration9** declaration) {
    if (declaration == nullptr)
        return refuse(D3DERR_INVALIDCALL, "the declaration pointer is null");
    *declaration = nullptr;
    // The elements are checked before anything is made; on failure the caller's pointer is already
    // null.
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
    // The device works from either a declaration or a vertex format, so setting one clears the
    // other.
    fvf_ = 0;
    return S_OK;
}

HRESULT Device::GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) {
    if (declaration == nullptr) return D3DERR_INVALIDCALL;
    *declaration = declaration_;
    // The caller gets a reference of its own and has to release it. With no declaration set it
    // gets null and S_OK.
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

HRESULT Device::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset,
                                UINT stride) {
    if (stream >= kStreamCount) return D3DERR_INVALIDCALL;
    Stream& s = streams_[stream];
    // The buffer's type is assumed, not checked, so it must come from this layer. The binding
    // keeps a reference, and null unbinds the stream.
    rebind(s.buffer, static_cast<VertexBuffer*>(buffer));
    s.offset = offset;
    s.stride = stride;
    return S_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer9* indices) {
    rebind(indices_, static_cast<IndexBuffer*>(indices));
    return S_OK;
}

HRESULT Device::SetVertexShaderConstantF(UINT start, const float* data, UINT count) {
    // Vertex constants change at once and leave no entry in the record.
    return copyConstants(vertexConstants_, start, data, count);
}

HRESULT Device::GetVertexShaderConstantF(UINT start, float* data, UINT count) {
    return readConstants(vertexConstants_, start, data, count);
}

HRESULT Device::SetPixelShaderConstantF(UINT start, const float* data, UINT count) {
    const HRESULT result = copyConstants(pixelConstants_, start, data, count);
    if (SUCCEEDED(result)) {
        FrameRecord& frame = record();
        frame.put(FrameRecord::Entry::PixelConstants, start, count);
        frame.putBytes(data, count * sizeof(Float4));
    }
    return result;
}

HRESULT Device::GetPixelShaderConstantF(UINT start, float* data, UINT count) {
    return readConstants(pixelConstants_, start, data, count);
}

}  // namespace d3d
