// SPDX-License-Identifier: MIT
#pragma once

// The software device: a 32-bit back buffer and an optional D16 depth
// buffer of its own, Direct3D 9's states, and triangle drawing through the
// bound vertex and pixel stages. It holds a reference on the Direct3D
// object that made it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/d3d/buffers.h"
#include "platform/d3d/create_device_arguments.h"
#include "platform/d3d/frame_executor.h"
#include "platform/d3d/frame_record.h"
#include "platform/d3d/pixel_plane.h"
#include "platform/d3d/ref_counted.h"
#include "platform/d3d/render_states.h"
#include "platform/d3d/sampler_states.h"
#include "platform/d3d/transformed_vertex.h"
#include "platform/d3d/vertex_declaration.h"
#include "platform/present/retrace_clock.h"
#ifdef __EMSCRIPTEN__
#include "platform/present/web_presenter.h"
#else
#include "platform/present/window_presenter.h"
#endif

namespace d3d {

class Device final : public RefCounted<IDirect3DDevice9> {
public:
    // Throws std::bad_alloc when the buffers cannot be had.
    Device(IDirect3D9* owner, const SwapChainSetup& setup);
    ~Device() override;

    HRESULT GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type,
                          IDirect3DSurface9** surface) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;

    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                  DWORD stencil) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindow,
                    const void* dirtyRegion) override;

    // The state calls are inline: the line object sets and puts back its
    // states through them for every segment.
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override {
        if (!RenderStates::isKnown(state)) return D3DERR_INVALIDCALL;
        assignRenderState(state, value);
        return S_OK;
    }
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override {
        return renderStates_.get(state, value);
    }
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override {
        return samplerStates_.get(sampler, type, value);
    }

    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                    IDirect3DVertexDeclaration9** declaration) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer9** buffer, HANDLE* sharedHandle) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** buffer, HANDLE* sharedHandle) override;

    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override;
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) override;
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT GetFVF(DWORD* fvf) override {
        if (fvf == nullptr) return D3DERR_INVALIDCALL;
        *fvf = fvf_;
        return S_OK;
    }
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset,
                            UINT stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* indices) override;

    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minVertexIndex,
                                 UINT numVertices, UINT startIndex, UINT primitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                            UINT stride) override;

    HRESULT SetVertexShader(const VertexStage* stage) override {
        vertexStage_ = stage;
        return S_OK;
    }
    HRESULT GetVertexShader(const VertexStage** stage) override {
        if (stage == nullptr) return D3DERR_INVALIDCALL;
        *stage = vertexStage_;
        return S_OK;
    }
    // Recorded, as a render state is, only before the next write.
    HRESULT SetPixelShader(const PixelStage* stage) override {
        if (stage != pixelStage_) {
            pixelStage_ = stage;
            pixelStageUnrecorded_ = true;
        }
        return S_OK;
    }
    HRESULT GetPixelShader(const PixelStage** stage) override {
        if (stage == nullptr) return D3DERR_INVALIDCALL;
        *stage = pixelStage_;
        return S_OK;
    }
    HRESULT SetVertexShaderConstantF(UINT startRegister, const float* data, UINT count) override;
    HRESULT GetVertexShaderConstantF(UINT startRegister, float* data, UINT count) override;
    HRESULT SetPixelShaderConstantF(UINT startRegister, const float* data, UINT count) override;
    HRESULT GetPixelShaderConstantF(UINT startRegister, float* data, UINT count) override;

    // The line object's segments, four corners each: the triangles (a, b, c)
    // and (c, b, d), with the same checks, pixels and unset stream 0 as
    // DrawPrimitiveUP's of them in one call.
    HRESULT drawLineQuads(const TransformedColorVertex* corners, UINT quadCount);

    // BlendOverlay's work (overlay.h), in device_overlay.cpp.
    HRESULT blendOverlay(int left, int top, int width, int height, const std::uint32_t* pixels);

    // A plane is about to be locked: what the frame has recorded is drawn
    // first, and the frame counts as changed.
    void beforePlaneLock();

private:
    struct Stream {
        VertexBuffer* buffer = nullptr;  // bound, not referenced
        UINT offset = 0;
        UINT stride = 0;
    };

    HRESULT checkIndexedDraw(INT baseVertexIndex, UINT startIndex, UINT primitiveCount,
                             UINT& lowest, UINT& highest) const;
    const StageVertex& shadedVertex(UINT vertex, const StageContext& context);
    UINT recordClipped(const StageVertex& a, const StageVertex& b, const StageVertex& c,
                       int varyingCount, int floats);
    StageContext vertexContext() const;

    // The frame's record: opened with the state at its first call, then
    // each call as it is made. What it holds is drawn only when something
    // needs the pixels: Present (unless the frame repeats the one before) or
    // a lock.
    static constexpr std::size_t kRecordLimit = std::size_t{64} << 20;
    FrameRecord& record() {
        if (record_.empty() || record_.size() > kRecordLimit) openRecord();
        return record_;
    }
    void openRecord();
    // The record, with the states changed since they were last put in it:
    // before each write of the planes, so that a state set and set back
    // between two draws costs the record nothing.
    FrameRecord& recordWrite() {
        if (unrecordedCount_ == 0 && !pixelStageUnrecorded_ && !record_.empty() &&
            record_.size() <= kRecordLimit)
            return record_;
        return recordStates();
    }
    FrameRecord& recordStates();  // the rest of recordWrite, when there are states to record
    // Only changes are recorded: the record starts from the state as it is.
    void assignRenderState(D3DRENDERSTATETYPE state, DWORD value) {
        if (renderStates_[state] != value) changeRenderState(state, value);
    }
    void changeRenderState(D3DRENDERSTATETYPE state, DWORD value) {
        renderStates_.assign(state, value);
        if (!unrecorded_[state]) {
            unrecorded_[state] = true;
            unrecordedStates_[unrecordedCount_++] = state;
        }
    }
    // The record so far drawn into the planes.
    void executePending() {
        executor_.execute(record_, executed_);
        executed_ = record_.size();
    }
    // As SetStreamSource(0, nullptr, 0, 0), which is how Direct3D leaves
    // stream 0 after a draw from user memory.
    void unsetStreamZero() {
        rebind(streams_[0].buffer, static_cast<VertexBuffer*>(nullptr));
        streams_[0].offset = 0;
        streams_[0].stride = 0;
    }

    IDirect3D9* owner_;
    SwapChainSetup setup_;
    WindowPresenter presenter_;  // before the back buffer, which lives in its memory
    ColorPlane backBuffer_;
    std::optional<DepthPlane> depthBuffer_;
    RenderStates renderStates_;
    SamplerStates samplerStates_;
    RetraceClock retrace_;
    bool inScene_ = false;

    FrameRecord record_;
    std::size_t executed_ = 0;  // of the record's bytes, drawn into the planes
    FrameRecord previous_;
    bool previousComparable_ = false;     // drawn from its calls alone and not written over
    bool writtenOutside_ = false;         // this frame: a lock, a partial clear
    bool windowCurrent_ = false;          // the window shows the back buffer
    RenderStates recordedStates_{false};  // as the record has them
    // Each state at most once, by its flag: a fixed array, so that setting
    // one is a store and no call.
    std::array<D3DRENDERSTATETYPE, D3DRS_BLENDOPALPHA + 1> unrecordedStates_;
    std::size_t unrecordedCount_ = 0;
    std::array<bool, D3DRS_BLENDOPALPHA + 1> unrecorded_{};
    const PixelStage* recordedPixelStage_ = nullptr;
    bool pixelStageUnrecorded_ = false;
    FrameExecutor executor_{backBuffer_, depthBuffer_};

    VertexDeclaration* declaration_ = nullptr;  // bound, not referenced
    DWORD fvf_ = 0;
    Stream streams_[kStreamCount];
    IndexBuffer* indices_ = nullptr;  // bound, not referenced
    const VertexStage* vertexStage_ = nullptr;
    const PixelStage* pixelStage_ = nullptr;
    Float4 vertexConstants_[kConstantRegisters] = {};
    Float4 pixelConstants_[kConstantRegisters] = {};

    // Reused from draw to draw: shaded vertices of the current indexed draw
    // and whether each is done yet.
    StreamSource streamSources_[kStreamCount];
    std::vector<StageVertex> shaded_;
    std::vector<bool> shadedDone_;
    UINT shadedFirst_ = 0;
};

}  // namespace d3d
