// SPDX-License-Identifier: MIT
#include "platform/d3d/device.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "platform/d3d/pixel_pipeline.h"
#include "platform/d3d/refusal.h"
#include "platform/d3d/surface.h"

namespace d3d {
namespace {

constexpr DWORD kClearFlags = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
constexpr DWORD kPositionMask = 0x00E;
// SetFVF refuses a format with a bit outside this mask.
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
    // Rectangles cover only part of the plane, so a whole-plane fill that was put off has to be
    // carried out beneath them first.
    plane.materialize();
    const LONG width = static_cast<LONG>(plane.width), height = static_cast<LONG>(plane.height);
    for (DWORD i = 0; i < count; ++i) {
        // Clamping cuts a rectangle to the plane: on a plane 640 wide, 600 to 700 becomes 600 to
        // 640, and 700 to 800 becomes the empty span 640 to 640. In the call below, the maximum
        // turns a reversed span such as 50 to 10 into the empty 50 to 50.
        const LONG x1 = std::clamp(rects[i].x1, 0, width), x2 = std::clamp(rects[i].x2, 0, width);
        const LONG y1 = std::clamp(rects[i].y1, 0, height), y2 = std::clamp(rects[i].y2, 0, height);
        plane.fillRect(x1, y1, std::max(x1, x2), y2, value);
    }
}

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
    // Clearing nothing, an unknown flag, or a rectangle count without rectangles is an invalid
    // call.
    if (flags == 0 || (flags & ~kClearFlags) != 0 || (count != 0 && rects == nullptr)) {
        return D3DERR_INVALIDCALL;
    }
    // D16 has no stencil bits.
    if ((flags & D3DCLEAR_STENCIL) != 0) return D3DERR_INVALIDCALL;
    const bool depth = (flags & D3DCLEAR_ZBUFFER) != 0;
    // The range test is negated so that a NaN depth is refused too. All checks come before the
    // record is touched, so a refused clear leaves no entry.
    if (depth && (!depthBuffer_ || !(z >= 0.0f && z <= 1.0f) || depthBuffer_->locked)) {
        return D3DERR_INVALIDCALL;
    }
    if ((flags & D3DCLEAR_TARGET) != 0 && backBuffer_.locked) return D3DERR_INVALIDCALL;

    // After a clear of every plane nothing drawn before it shows: the
    // record starts again from here, and the frame's pixels depend on it alone.
    if (count == 0 && (flags & D3DCLEAR_TARGET) != 0 && (depth || !depthBuffer_)) {
        record_.clear();
        record_.clearedFirst = true;
    }
    FrameRecord& frame = recordWrite();
    if (count != 0) writtenOutside_ = true;  // a partial clear keeps what was there
    // Taken after recordWrite, which may have put render states in front. recordedWrite starts
    // reading at exactly this offset.
    const std::size_t entry = frame.size();
    frame.put(FrameRecord::Entry::Clear);
    // runClear reads these fields back by position, so the order and types here and there must
    // change together.
    frame.put(count);
    frame.putBytes(rects, count * sizeof(D3DRECT));
    frame.put(flags);
    frame.put(color);
    frame.put(z);
    recordedWrite(entry);
    return S_OK;
}

// Starts just past the entry kind, which the caller has already read. The arguments were checked
// by Clear, including that a depth clear has a depth buffer.
void Device::runClear(FrameRecord::Reader& reader) {
    const auto count = reader.get<DWORD>();
    std::vector<D3DRECT> rects(count);  // aligned, as the record is not
    if (count != 0)
        std::memcpy(rects.data(), reader.take(count * sizeof(D3DRECT)), count * sizeof(D3DRECT));
    const auto flags = reader.get<DWORD>();
    const auto color = reader.get<D3DCOLOR>();
    const auto z = reader.get<float>();
    if ((flags & D3DCLEAR_TARGET) != 0) {
        fill(backBuffer_, count, rects.data(), static_cast<std::uint32_t>(color), false);
    }
    if ((flags & D3DCLEAR_ZBUFFER) != 0) {
        fill(*depthBuffer_, count, rects.data(), quantizeDepth(z), true);
    }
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
    // the planes already hold this frame, whether it was drawn or held back.
    const bool comparable = record_.clearedFirst && !writtenOutside_;
    // Take frames A, A, A, B, each cleared first. The first two are drawn as their calls come; the
    // second Present finds them the same and starts holding back. The third A is only recorded
    // and, being the same, never drawn. B is only recorded as well, but differs, so it is replayed
    // before it is shown.
    const bool same = comparable && previousComparable_ && record_.sameAs(previous_);
    // Nothing of a held-back frame has reached the planes yet, so one that differs must be drawn
    // in full before the window is updated.
    if (!same && holdingBack_) replay();
    // A repeated frame holds the next one back until it is known to differ.
    holdingBack_ = same;
    if (!same) windowCurrent_ = false;
    // Asked only of a frame that would not be put: one put anyway may leave
    // an Expose for a later frame, which then is put once more.
    bool shown = true;
    if (!windowCurrent_ || presenter_.windowNeedsRepaint()) {
        shown = presenter_.show();
        // A failed show leaves the window marked out of date, so the next Present tries again even
        // when its frame is a repeat.
        windowCurrent_ = shown;
    }
    previousComparable_ = comparable;
    // This frame becomes the one the next is compared with. The swap must come before the clear,
    // which would otherwise wipe it.
    previous_.swap(record_);
    record_.clear();
    writtenOutside_ = false;
    // The frame is on screen as soon as it is drawn; the retrace is waited for after it.
    if (setup_.interval != D3DPRESENT_INTERVAL_IMMEDIATE) retrace_.waitForNextTick();
    return shown ? S_OK : E_FAIL;
}

void Device::openRecord() {
    // Drawing without Present or a clear would grow it without end; such a
    // frame is drawn and counts as changed.
    if (record_.size() > kRecordLimit) {
        // The held-back calls exist only in the record, so they have to be drawn before it is
        // emptied.
        if (holdingBack_) replay();
        holdingBack_ = false;
        // What was drawn so far is no longer covered by the record, so this frame must not pass as
        // a repeat of another.
        writtenOutside_ = true;
        record_.clear();
    }
    // An empty record opens with a full copy of the recorded state, so that a replay depends on
    // nothing set before it. Render states still waiting to be recorded are already in that copy,
    // so their marks are dropped.
    if (record_.empty()) {
        record_.put(FrameRecord::Entry::Start);
        record_.put(renderStates_);
        record_.put(samplerStates_);
        record_.put(pixelStage_);
        record_.put(pixelConstants_);
        recordedStates_ = renderStates_;
        for (const D3DRENDERSTATETYPE state : unrecordedStates_) unrecorded_[state] = false;
        unrecordedStates_.clear();
    }
}

// Every call that writes pixels starts here. Render state changes are only noted until such a
// write, then recorded if they differ from what the record last said. A state switched off and on
// again between two draws thus adds no entry, and does not make two equal frames look different.
FrameRecord& Device::recordWrite() {
    FrameRecord& frame = record();
    for (const D3DRENDERSTATETYPE state : unrecordedStates_) {
        // The mark is cleared even when the value turns out unchanged, because the list it stands
        // for is emptied below.
        unrecorded_[state] = false;
        const DWORD value = renderStates_[state];
        if (value == recordedStates_[state]) continue;
        recordedStates_.assign(state, value);
        frame.put(FrameRecord::Entry::RenderState);
        frame.put(state);
        frame.put(value);
    }
    unrecordedStates_.clear();
    return frame;
}

// Carried out now unless the planes hold the frame before's pixels and
// this frame may yet turn out the same.
void Device::recordedWrite(std::size_t entry) {
    if (holdingBack_) return;
    // The entry is read back from the record rather than run from the caller's arguments, so that
    // drawing now and drawing in a replay take the same path over the same bytes.
    FrameRecord::Reader reader(record_, entry);
    const auto kind = reader.get<FrameRecord::Entry>();
    run(kind, reader);
}

// Handles the entries that write pixels; the reader stands just past the entry kind. State entries
// have no effect here, since the calls that recorded them have already changed the device. Replay
// handles those itself.
void Device::run(FrameRecord::Entry entry, FrameRecord::Reader& reader) {
    switch (entry) {
        case FrameRecord::Entry::Clear:
            runClear(reader);
            break;
        case FrameRecord::Entry::DrawIndexed:
            runIndexed(reader);
            break;
        case FrameRecord::Entry::DrawUser:
            runUser(reader);
            break;
        case FrameRecord::Entry::DrawLineQuads:
            runLineQuads(reader);
            break;
        case FrameRecord::Entry::Overlay: {
            const auto paint = reader.get<OverlayPaint>();
            const auto size = reader.get<std::size_t>();
            const BYTE* data = reader.take(size);
            // The painter gets the raw pixels and may write anywhere, so the plane is brought up
            // to date and touched over its whole area first.
            backBuffer_.materialize();
            backBuffer_.touch(0, 0, static_cast<int>(setup_.width),
                              static_cast<int>(setup_.height));
            paint(data, size, backBuffer_.pixels.data(), setup_.width, setup_.height);
            break;
        }
        default:
            break;
    }
}

// The held-back frame drawn from its record: the state at its start, then
// each call in order. It ends in the state the calls left, which is the
// device's now.
void Device::replay() {
    FrameRecord::Reader reader(record_, 0);
    while (!reader.done()) {
        const auto entry = reader.get<FrameRecord::Entry>();
        switch (entry) {
            case FrameRecord::Entry::Start:
                // Read in the order in which openRecord puts them.
                reader.read(renderStates_);
                reader.read(samplerStates_);
                // The record holds the stage's pointer, not its contents, so a stage must stay
                // alive as long as a record naming it can be replayed.
                pixelStage_ = reader.get<const PixelStage*>();
                reader.read(pixelConstants_);
                break;
            case FrameRecord::Entry::RenderState: {
                const auto state = reader.get<D3DRENDERSTATETYPE>();
                renderStates_.assign(state, reader.get<DWORD>());
                break;
            }
            case FrameRecord::Entry::SamplerState: {
                // Declarators are evaluated from left to right, which keeps the reads in recorded
                // order. As arguments of a single call their order would not be fixed.
                const auto sampler = reader.get<DWORD>(), type = reader.get<DWORD>();
                samplerStates_.set(sampler, type, reader.get<DWORD>());
                break;
            }
            case FrameRecord::Entry::PixelStage:
                pixelStage_ = reader.get<const PixelStage*>();
                break;
            case FrameRecord::Entry::PixelConstants: {
                const auto start = reader.get<UINT>(), count = reader.get<UINT>();
                std::memcpy(&pixelConstants_[start], reader.take(count * sizeof(Float4)),
                            count * sizeof(Float4));
                break;
            }
            default:
                // run has to consume the whole body of the entry, because the next one is read
                // from wherever the reader is left.
                run(entry, reader);
                break;
        }
    }
}

void Device::drawOverlay(const void* data, std::size_t size, OverlayPaint paint) {
    // Keeps a frame with an overlay from counting as a repeat, so Present draws it and shows it.
    writtenOutside_ = true;
    FrameRecord& frame = recordWrite();
    const std::size_t entry = frame.size();
    frame.put(FrameRecord::Entry::Overlay);
    frame.put(paint);
    frame.put(size);
    // The bytes go into the record, and the painter is handed that copy, at once or in a later
    // replay.
    frame.putBytes(data, size);
    recordedWrite(entry);
}

// Called before pixels are reached directly. A held-back frame must be in the planes by then, and
// later calls are drawn at once again. The record cannot tell what is done through the lock, so
// the frame stops being comparable.
void Device::beforePlaneLock() {
    if (holdingBack_) {
        replay();
        holdingBack_ = false;
    }
    writtenOutside_ = true;
}

// The cast is unchecked, so the device must be one of this layer's own.
void beforePlaneLock(IDirect3DDevice9* device) { static_cast<Device*>(device)->beforePlaneLock(); }

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    if (!RenderStates::isKnown(state)) return D3DERR_INVALIDCALL;
    assignRenderState(state, value);
    return S_OK;
}

HRESULT Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    const HRESULT result = samplerStates_.set(sampler, type, value);
    // Recorded only once accepted, so a replay does not meet a refused value. Unlike render
    // states, each accepted call adds an entry, even one that changes nothing.
    if (SUCCEEDED(result)) {
        FrameRecord& frame = record();
        frame.put(FrameRecord::Entry::SamplerState);
        frame.put(sampler);
        frame.put(static_cast<DWORD>(type));
        frame.put(value);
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

HRESULT Device::GetFVF(DWORD* fvf) {
    if (fvf == nullptr) return D3DERR_INVALIDCALL;
    *fvf = fvf_;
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

HRESULT Device::SetVertexShader(const VertexStage* stage) {
    // Not put in the record, unlike the pixel stage; a replay neither reads nor changes it.
    vertexStage_ = stage;
    return S_OK;
}

HRESULT Device::GetVertexShader(const VertexStage** stage) {
    if (stage == nullptr) return D3DERR_INVALIDCALL;
    *stage = vertexStage_;
    return S_OK;
}

HRESULT Device::SetPixelShader(const PixelStage* stage) {
    assignPixelStage(stage);
    return S_OK;
}

void Device::changePixelStage(const PixelStage* stage) {
    // Set before record() is called, so a record that opens here already starts with the new
    // stage; the entry after it then repeats the same value.
    pixelStage_ = stage;
    FrameRecord& frame = record();
    frame.put(FrameRecord::Entry::PixelStage);
    frame.put(stage);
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
// Paired by index with kLineStates: depth test off, culling none, blending off, alpha test off.
// endLines lists the saved values in the same order, so all three must change together.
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
    // The rebind below drops the device's reference, so this one keeps the saved declaration alive
    // until endLines.
    if (declaration_ != nullptr) declaration_->AddRef();
    for (std::size_t i = 0; i < std::size(kLineStates); ++i) {
        assignRenderState(kLineStates[i], kLineValues[i]);
    }
    // With no stages and no declaration set, the pre-transformed position and colour format below
    // describes the vertices.
    vertexStage_ = nullptr;
    assignPixelStage(nullptr);
    // As SetFVF does: the format replaces the declaration.
    rebind(declaration_, static_cast<VertexDeclaration*>(nullptr));
    fvf_ = kTransformedColorFvf;
}

void Device::endLines(const LineStates& saved) {
    const DWORD values[] = {saved.zEnable, saved.cullMode, saved.alphaBlend, saved.alphaTest};
    for (std::size_t i = 0; i < std::size(kLineStates); ++i) {
        assignRenderState(kLineStates[i], values[i]);
    }
    vertexStage_ = saved.vertexStage;
    assignPixelStage(saved.pixelStage);
    // As SetVertexDeclaration and then, without one, SetFVF with the saved format.
    rebind(declaration_, saved.declaration);
    // Only one of the two can have been in force, so the saved format counts only when there was
    // no declaration.
    fvf_ = saved.declaration == nullptr ? saved.fvf : 0;
    // Gives back the reference taken in beginLines, after the device has its own again. Each saved
    // set may therefore be passed here only once.
    if (saved.declaration != nullptr) saved.declaration->Release();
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
    // A refused range changes no register and must leave no entry, since a replay copies the
    // recorded registers without checking the range again.
    if (SUCCEEDED(result)) {
        FrameRecord& frame = record();
        frame.put(FrameRecord::Entry::PixelConstants);
        frame.put(start);
        frame.put(count);
        frame.putBytes(data, count * sizeof(Float4));
    }
    return result;
}

HRESULT Device::GetPixelShaderConstantF(UINT start, float* data, UINT count) {
    return readConstants(pixelConstants_, start, data, count);
}

}  // namespace d3d
