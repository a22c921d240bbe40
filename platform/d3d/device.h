// SPDX-License-Identifier: MIT
#pragma once

// The software device: a 32-bit back buffer and an optional D16 depth
// buffer of its own, Direct3D 9's states, and triangle drawing through the
// bound vertex and pixel stages. It holds a reference on the Direct3D
// object that made it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "platform/d3d/buffers.h"
#include "platform/d3d/create_device_arguments.h"
#include "platform/d3d/fragment_state.h"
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

class PixelPipeline;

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

    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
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
    HRESULT GetFVF(DWORD* fvf) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset,
                            UINT stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* indices) override;

    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minVertexIndex,
                                 UINT numVertices, UINT startIndex, UINT primitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                            UINT stride) override;

    HRESULT SetVertexShader(const VertexStage* stage) override;
    HRESULT GetVertexShader(const VertexStage** stage) override;
    HRESULT SetPixelShader(const PixelStage* stage) override;
    HRESULT GetPixelShader(const PixelStage** stage) override;
    HRESULT SetVertexShaderConstantF(UINT startRegister, const float* data, UINT count) override;
    HRESULT GetVertexShaderConstantF(UINT startRegister, float* data, UINT count) override;
    HRESULT SetPixelShaderConstantF(UINT startRegister, const float* data, UINT count) override;
    HRESULT GetPixelShaderConstantF(UINT startRegister, float* data, UINT count) override;

    // The states a line draws with (opaque, on top of everything, whichever
    // way it winds), and their values.
    static constexpr D3DRENDERSTATETYPE kLineStates[] = {
        D3DRS_ZENABLE, D3DRS_CULLMODE, D3DRS_ALPHABLENDENABLE, D3DRS_ALPHATESTENABLE};
    using LineStateValues = std::array<DWORD, std::size(kLineStates)>;
    // The line object's bracket, one call each way rather than a Get and a
    // Set per state: what a line changes, saved and set for drawing, then
    // put back exactly as the public calls one by one would, states the
    // caller changed in between included.
    struct LineStates {
        LineStateValues states;
        DWORD fvf;
        const VertexStage* vertexStage;
        const PixelStage* pixelStage;
        VertexDeclaration* declaration;  // referenced while saved
    };
    void beginLines(LineStates& saved);
    void endLines(const LineStates& saved);
    // The line object's segments, four corners each: the triangles (a, b, c)
    // and (c, b, d), drawn as DrawPrimitiveUP would draw them in one call
    // (the same checks, pixels and unset stream 0), with each quad of one
    // colour filled in one walk where nothing reads its planes.
    HRESULT drawLineQuads(const TransformedColorVertex* corners, UINT quadCount);

    // BlendOverlay's work (overlay.h), in device_overlay.cpp.
    HRESULT blendOverlay(int left, int top, int width, int height, const std::uint32_t* pixels);

    // Pixels written over the back buffer outside the draws, in the frame's
    // order: paint gets data (copied, and part of what makes two frames the
    // same) and the back buffer's rows.
    using OverlayPaint = void (*)(const BYTE* data, std::size_t size, std::uint32_t* pixels,
                                  UINT width, UINT height);
    void drawOverlay(const void* data, std::size_t size, OverlayPaint paint);

    // A plane is about to be locked: whatever the frame held back is drawn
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
    // One triangle of DrawPrimitiveUP's or of a line's, in a pipeline set up
    // for the draw; a flat one is filled with its colour, worked out once.
    void drawTransformed(const TransformedColorVertex (&v)[3], PixelPipeline& pipeline,
                         D3DCULL cull);
    bool flatten(const TransformedColorVertex (&v)[3], PixelPipeline& pipeline);
    UINT recordClipped(const StageVertex& a, const StageVertex& b, const StageVertex& c,
                       int varyingCount, int floats, PixelPipeline* drawNow);
    StageContext vertexContext() const;
    StageContext pixelContext() const;

    // The frame's record: opened with the state at its first call, then
    // each call as it is made; a write of the planes is carried out from its
    // entry, now or, while frames repeat, only once the frame differs.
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
        if (unrecordedStates_.empty() && !record_.empty() && record_.size() <= kRecordLimit)
            return record_;
        return recordStates();
    }
    FrameRecord& recordStates();  // the rest of recordWrite, when there are states to record
    // Only changes are recorded: the record starts from the state as it is.
    void assignRenderState(D3DRENDERSTATETYPE state, DWORD value) {
        if (renderStates_[state] != value) changeRenderState(state, value);
    }
    void assignPixelStage(const PixelStage* stage) {
        if (stage != pixelStage_) changePixelStage(stage);
    }
    void changeRenderState(D3DRENDERSTATETYPE state, DWORD value) {
        renderStates_.assign(state, value);
        ++stateChanges_;
        if (!unrecorded_[state]) {
            unrecorded_[state] = true;
            unrecordedStates_.push_back(state);
        }
    }
    void changePixelStage(const PixelStage* stage);
    void setLineStates(const LineStateValues& values, const PixelStage* stage);
    // The fragment state the render states give, worked out again only
    // when one has changed: other than by the line bracket, whose four
    // states are compared instead, as every line sets and puts them back.
    const FragmentState& fragmentState() {
        const LineStateValues lines = lineStates();
        if (!fragmentMemo_ || fragmentMemo_->stateChanges != stateChanges_ ||
            fragmentMemo_->lineStates != lines) {
            fragmentMemo_ = FragmentMemo{
                stateChanges_, lines,
                readFragmentState(renderStates_, depthBuffer_.has_value(), backBuffer_.format)};
        }
        return fragmentMemo_->state;
    }
    LineStateValues lineStates() const {
        LineStateValues values;
        for (std::size_t i = 0; i < values.size(); ++i) values[i] = renderStates_[kLineStates[i]];
        return values;
    }
    // As SetStreamSource(0, nullptr, 0, 0), which is how Direct3D leaves
    // stream 0 after a draw from user memory.
    void unsetStreamZero() {
        rebind(streams_[0].buffer, static_cast<VertexBuffer*>(nullptr));
        streams_[0].offset = 0;
        streams_[0].stride = 0;
    }
    void recordedWrite(std::size_t entry);
    void replay();
    void run(FrameRecord::Entry entry, FrameRecord::Reader& reader);
    void runClear(FrameRecord::Reader& reader);
    void runIndexed(FrameRecord::Reader& reader);
    void runUser(FrameRecord::Reader& reader);
    template <class Draw>
    void withTransformedPipeline(Draw&& draw);
    void drawUser(UINT primitiveCount, const BYTE* vertices, UINT stride);
    void runLineQuads(FrameRecord::Reader& reader);
    void drawQuads(const TransformedColorVertex* corners, UINT quadCount);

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
    FrameRecord previous_;
    bool previousComparable_ = false;     // drawn from its calls alone and not written over
    bool holdingBack_ = false;            // the planes still hold the frame before's pixels
    bool writtenOutside_ = false;         // this frame: a lock, a partial clear
    bool windowCurrent_ = false;          // the window shows the back buffer
    RenderStates recordedStates_{false};  // as the record has them
    std::vector<D3DRENDERSTATETYPE> unrecordedStates_;
    std::array<bool, D3DRS_BLENDOPALPHA + 1> unrecorded_{};

    // Render states changed other than by the line bracket.
    std::uint64_t stateChanges_ = 0;
    struct FragmentMemo {
        std::uint64_t stateChanges;
        LineStateValues lineStates;
        FragmentState state;
    };
    std::optional<FragmentMemo> fragmentMemo_;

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

    // The last flat colour worked out from a corner's colour and 1/w (its
    // bits): the line object draws one quad a call, in a few colours.
    struct FlatColorMemo {
        D3DCOLOR corner;
        std::uint32_t rhwBits;
        std::uint32_t packed;
    };
    std::optional<FlatColorMemo> lastFlatColor_;
    std::vector<TransformedColorVertex> lineQuadCorners_;  // a replayed line draw's
    std::vector<BYTE> overlayData_;                        // blendOverlay's, as recorded
};

}  // namespace d3d
