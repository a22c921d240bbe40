// SPDX-License-Identifier: MIT
// The draw calls: checks first, so a draw that fails changes nothing, then
// per triangle: shade (or take) the vertices, clip, rasterize, and run each
// covered pixel through the pixel pipeline.

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <limits>
#include <optional>

#include "platform/d3d/clipper.h"
#include "platform/d3d/device.h"
#include "platform/d3d/packed_color.h"
#include "platform/d3d/pixel_pipeline.h"

namespace d3d {
namespace {

// Only where the vertex is, for a triangle whose pixels read no varyings.
ScreenPoint placed(const TransformedColorVertex& v) { return {v.x, v.y, v.z, v.rhw}; }

ScreenVertex toScreen(const TransformedColorVertex& v) {
    ScreenVertex s{placed(v), {}};
    const Float4 c = unpackColor(v.color);
    const float color[4] = {c.x, c.y, c.z, c.w};
    for (int i = 0; i < 4; ++i) s.varyings[i] = color[i] * v.rhw;
    return s;
}

// Bit for bit, so that -0 and 0 or two NaNs are not taken for one another.
bool sameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

bool sameColorAndW(const TransformedColorVertex& a, const TransformedColorVertex& b) {
    return a.color == b.color && sameBits(a.rhw, b.rhw);
}

// One colour and one 1/w at every corner leave every pixel of a triangle
// that colour: worked out once, as the interpolation would.
std::uint32_t flatColor(const ScreenVertex& corner) {
    const float base[5] = {corner.invW, corner.varyings[0], corner.varyings[1], corner.varyings[2],
                           corner.varyings[3]};
    const float zeros[5] = {};
    Float4 diffuse;
    VaryingRow{base, zeros, 4}.read(0, &diffuse.x);
    return packColor(diffuse);
}

// Beyond this many triangles a draw is refused rather than risk overflow.
constexpr UINT kMaxPrimitives = 1u << 28;

}  // namespace

StageContext Device::vertexContext() const {
    return {vertexConstants_, setup_.width, setup_.height};
}

StageContext Device::pixelContext() const { return {pixelConstants_, setup_.width, setup_.height}; }

HRESULT Device::checkIndexedDraw(INT baseVertexIndex, UINT startIndex, UINT primitiveCount,
                                 UINT& lowest, UINT& highest) const {
    if (indices_ == nullptr || indices_->memory().locked() || declaration_ == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    const unsigned long long end = startIndex + 3ull * primitiveCount;
    if (end > indices_->indexCount()) return D3DERR_INVALIDCALL;

    // At least one index (the caller refuses an empty draw); the bounds are
    // taken without branches, whose prediction the indices' order would
    // defeat (branch misprediction).
    assert(end > startIndex);
    long long low = std::numeric_limits<long long>::max(), high = -1;
    for (UINT i = startIndex; i < end; ++i) {
        const long long vertex = static_cast<long long>(indices_->index(i)) + baseVertexIndex;
        if (vertex < 0) return D3DERR_INVALIDCALL;
        low = std::min(low, vertex);
        high = std::max(high, vertex);
    }
    if (high > 0xFFFFFFFFll) return D3DERR_INVALIDCALL;

    for (UINT s = 0; s < kStreamCount; ++s) {
        const UINT extent = declaration_->extent(s);
        if (extent == 0) continue;
        const Stream& stream = streams_[s];
        if (stream.buffer == nullptr || stream.buffer->memory().locked()) return D3DERR_INVALIDCALL;
        const unsigned long long last =
            stream.offset + static_cast<unsigned long long>(high) * stream.stride + extent;
        if (last > stream.buffer->memory().size()) return D3DERR_INVALIDCALL;
    }
    lowest = static_cast<UINT>(low);
    highest = static_cast<UINT>(high);
    return S_OK;
}

const StageVertex& Device::shadedVertex(UINT vertex, const StageContext& context) {
    const UINT slot = vertex - shadedFirst_;
    if (!shadedDone_[slot]) {
        VertexAttributes attributes;
        declaration_->decode(streamSources_, vertex, attributes);
        shaded_[slot] = vertexStage_->shade(attributes, context);
        shadedDone_[slot] = true;
    }
    return shaded_[slot];
}

// The triangle's screen-space pieces, as the rasterizer takes them: the
// whole triangle, or the fan of what clipping leaves; their count. Drawn
// too when given a pipeline: as the record's replay draws them.
UINT Device::recordClipped(const StageVertex& a, const StageVertex& b, const StageVertex& c,
                           int varyingCount, int floats, PixelPipeline* drawNow) {
    const unsigned ca = outcode(a.clip), cb = outcode(b.clip), cc = outcode(c.clip);
    if ((ca & cb & cc) != 0) return 0;  // wholly outside one plane
    const float width = static_cast<float>(setup_.width),
                height = static_cast<float>(setup_.height);
    const D3DCULL cull = static_cast<D3DCULL>(renderStates_[D3DRS_CULLMODE]);
    const int w = static_cast<int>(setup_.width), h = static_cast<int>(setup_.height);
    // A vertex's place and the varyings read follow one another in it.
    const std::size_t vertexBytes =
        sizeof(ScreenPoint) + static_cast<std::size_t>(floats) * sizeof(float);
    static_assert(sizeof(ScreenVertex) == sizeof(ScreenPoint) + sizeof ScreenVertex::varyings);
    const auto put = [&](const ScreenVertex& first, const ScreenVertex& second,
                         const ScreenVertex& third) {
        BYTE* at = record_.extend(3 * vertexBytes);
        for (const ScreenVertex* v : {&first, &second, &third}) {
            std::memcpy(at, v, vertexBytes);
            at += vertexBytes;
        }
        if (drawNow != nullptr)
            rasterizeTriangle(first, second, third, floats, cull, w, h, *drawNow);
    };
    if ((ca | cb | cc) == 0) {
        put(toScreen(a, varyingCount, width, height), toScreen(b, varyingCount, width, height),
            toScreen(c, varyingCount, width, height));
        return 1;
    }
    StageVertex polygon[kMaxClippedVertices];
    const int count = clipTriangle(a, b, c, varyingCount, polygon);
    if (count < 3) return 0;
    const ScreenVertex first = toScreen(polygon[0], varyingCount, width, height);
    ScreenVertex previous = toScreen(polygon[1], varyingCount, width, height);
    for (int i = 2; i < count; ++i) {
        const ScreenVertex next = toScreen(polygon[i], varyingCount, width, height);
        put(first, previous, next);
        previous = next;
    }
    return static_cast<UINT>(count - 2);
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT, UINT,
                                     UINT startIndex, UINT primitiveCount) {
    if (!inScene_ || type != D3DPT_TRIANGLELIST || primitiveCount == 0 ||
        primitiveCount > kMaxPrimitives || vertexStage_ == nullptr || pixelStage_ == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    const int varyingCount = vertexStage_->varyingCount();
    if (varyingCount < 0 || varyingCount > kMaxVaryings) return D3DERR_INVALIDCALL;
    UINT lowest = 0, highest = 0;
    if (const HRESULT result =
            checkIndexedDraw(baseVertexIndex, startIndex, primitiveCount, lowest, highest);
        FAILED(result)) {
        return result;
    }

    for (UINT s = 0; s < kStreamCount; ++s) {
        const Stream& stream = streams_[s];
        streamSources_[s] = stream.buffer == nullptr ? StreamSource{}
                                                     : StreamSource{stream.buffer->memory().data(),
                                                                    stream.buffer->memory().size(),
                                                                    stream.offset, stream.stride};
    }
    const std::size_t span = std::size_t{highest} - lowest + 1;
    if (shaded_.size() < span) shaded_.resize(span);
    shadedDone_.assign(span, false);
    shadedFirst_ = lowest;

    // Shaded and clipped now: the entry holds what the rasterizer reads, so
    // that a change the vertex stage rounds away leaves the frame the same.
    const StageContext vertexContext = this->vertexContext();
    const int floats = std::min(varyingCount * 4, pixelStage_->varyingFloatsRead());
    FrameRecord& frame = recordWrite();
    frame.put(FrameRecord::Entry::DrawIndexed, floats);
    const std::size_t countAt = frame.size();
    frame.put(UINT{0});
    // Drawn as it is recorded unless the frame is held back.
    const FragmentState& state = fragmentState();
    if (state.depthTest && !holdingBack_) depthBuffer_->materialize();
    const PixelShading shading{pixelStage_, pixelContext(), floats};
    PixelPipeline pipeline(state, shading, backBuffer_, depthBuffer_ ? &*depthBuffer_ : nullptr);
    PixelPipeline* drawNow = holdingBack_ ? nullptr : &pipeline;
    UINT triangles = 0;
    for (UINT p = 0; p < primitiveCount; ++p) {
        const UINT i = startIndex + 3 * p;
        const auto vertexAt = [&](UINT k) {
            return static_cast<UINT>(static_cast<long long>(indices_->index(i + k)) +
                                     baseVertexIndex);
        };
        // The cache was sized above and does not move during the draw.
        const StageVertex& a = shadedVertex(vertexAt(0), vertexContext);
        const StageVertex& b = shadedVertex(vertexAt(1), vertexContext);
        const StageVertex& c = shadedVertex(vertexAt(2), vertexContext);
        triangles += recordClipped(a, b, c, varyingCount, floats, drawNow);
    }
    frame.overwrite(countAt, triangles);
    return S_OK;
}

bool Device::flatten(const TransformedColorVertex (&v)[3], PixelPipeline& pipeline) {
    const bool flat =
        pixelStage_ == nullptr && sameColorAndW(v[0], v[1]) && sameColorAndW(v[0], v[2]);
    if (!flat) {
        pipeline.setFlatColor(std::nullopt);
        return false;
    }
    const std::uint32_t rhwBits = std::bit_cast<std::uint32_t>(v[0].rhw);
    if (!lastFlatColor_ || lastFlatColor_->corner != v[0].color ||
        lastFlatColor_->rhwBits != rhwBits) {
        lastFlatColor_ = FlatColorMemo{v[0].color, rhwBits, flatColor(toScreen(v[0]))};
    }
    pipeline.setFlatColor(lastFlatColor_->packed);
    return true;
}

void Device::drawTransformed(const TransformedColorVertex (&v)[3], PixelPipeline& pipeline,
                             D3DCULL cull) {
    const int width = static_cast<int>(setup_.width), height = static_cast<int>(setup_.height);
    if (!flatten(v, pipeline)) {
        rasterizeTriangle(toScreen(v[0]), toScreen(v[1]), toScreen(v[2]), 4, cull, width, height,
                          pipeline);
        return;
    }
    // A flat triangle's pixels read no varyings: its corners need only their places.
    rasterizeTriangle(ScreenVertex{placed(v[0]), {}}, ScreenVertex{placed(v[1]), {}},
                      ScreenVertex{placed(v[2]), {}}, 4, cull, width, height, pipeline);
}

void Device::runIndexed(FrameRecord::Reader& reader) {
    const auto floats = reader.get<int>();
    const auto triangles = reader.get<UINT>();
    const FragmentState& state = fragmentState();
    if (state.depthTest) depthBuffer_->materialize();
    const PixelShading shading{pixelStage_, pixelContext(), floats};
    PixelPipeline pipeline(state, shading, backBuffer_, depthBuffer_ ? &*depthBuffer_ : nullptr);
    const D3DCULL cull = static_cast<D3DCULL>(renderStates_[D3DRS_CULLMODE]);
    const int width = static_cast<int>(setup_.width), height = static_cast<int>(setup_.height);
    const auto take = [&] {
        ScreenVertex v{reader.get<ScreenPoint>(), {}};
        std::memcpy(v.varyings, reader.take(static_cast<std::size_t>(floats) * sizeof(float)),
                    static_cast<std::size_t>(floats) * sizeof(float));
        return v;
    };
    for (UINT t = 0; t < triangles; ++t) {
        const ScreenVertex a = take(), b = take(), c = take();
        rasterizeTriangle(a, b, c, floats, cull, width, height, pipeline);
    }
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                                UINT stride) {
    if (!inScene_ || type != D3DPT_TRIANGLELIST || primitiveCount == 0 ||
        primitiveCount > kMaxPrimitives || vertices == nullptr || fvf_ != kTransformedColorFvf ||
        stride < sizeof(TransformedColorVertex)) {
        return D3DERR_INVALIDCALL;
    }
    FrameRecord& frame = recordWrite();
    frame.put(FrameRecord::Entry::DrawUser, primitiveCount, stride);
    frame.putBytes(vertices, std::size_t{3} * primitiveCount * stride);
    // Drawn from the caller's memory, which holds what was recorded.
    if (!holdingBack_) drawUser(primitiveCount, static_cast<const BYTE*>(vertices), stride);
    unsetStreamZero();
    return S_OK;
}

void Device::runUser(FrameRecord::Reader& reader) {
    const auto primitiveCount = reader.get<UINT>();
    const auto stride = reader.get<UINT>();
    drawUser(primitiveCount, reader.take(std::size_t{3} * primitiveCount * stride), stride);
}

// The pipeline of a draw of pre-transformed, coloured corners, handed to
// draw with the cull mode.
template <class Draw>
void Device::withTransformedPipeline(Draw&& draw) {
    const FragmentState& state = fragmentState();
    if (state.depthTest) depthBuffer_->materialize();
    const PixelShading shading{pixelStage_, pixelContext(), 4};
    PixelPipeline pipeline(state, shading, backBuffer_, depthBuffer_ ? &*depthBuffer_ : nullptr);
    const D3DCULL cull = static_cast<D3DCULL>(renderStates_[D3DRS_CULLMODE]);
    draw(pipeline, cull);
}

void Device::drawUser(UINT primitiveCount, const BYTE* bytes, UINT stride) {
    const auto vertexAt = [&](std::size_t i) {
        TransformedColorVertex v;
        std::memcpy(&v, bytes + i * stride, sizeof v);
        return v;
    };
    withTransformedPipeline([&](PixelPipeline& pipeline, D3DCULL cull) {
        for (UINT p = 0; p < primitiveCount; ++p) {
            const std::size_t first = std::size_t{p} * 3;
            const TransformedColorVertex v[3] = {vertexAt(first), vertexAt(first + 1),
                                                 vertexAt(first + 2)};
            drawTransformed(v, pipeline, cull);
        }
    });
}

HRESULT Device::drawLineQuads(const TransformedColorVertex* corners, UINT quadCount) {
    if (!inScene_ || quadCount == 0 || quadCount > kMaxPrimitives / 2 || corners == nullptr ||
        fvf_ != kTransformedColorFvf) {
        return D3DERR_INVALIDCALL;
    }
    const std::size_t bytes = std::size_t{4} * quadCount * sizeof(TransformedColorVertex);
    BYTE* at = recordWrite().extend(sizeof(FrameRecord::Entry) + sizeof quadCount + bytes);
    at = FrameRecord::write(FrameRecord::write(at, FrameRecord::Entry::DrawLineQuads), quadCount);
    // The line object draws a segment a call: its quad copied at its fixed size.
    if (quadCount == 1) {
        std::memcpy(at, corners, 4 * sizeof(TransformedColorVertex));
    } else {
        std::memcpy(at, corners, bytes);
    }
    // Drawn from the caller's memory, which holds what was recorded.
    if (!holdingBack_) drawQuads(corners, quadCount);
    unsetStreamZero();  // as DrawPrimitiveUP leaves it
    return S_OK;
}

void Device::runLineQuads(FrameRecord::Reader& reader) {
    const auto quadCount = reader.get<UINT>();
    const std::size_t bytes = std::size_t{4} * quadCount * sizeof(TransformedColorVertex);
    // The record keeps no alignment: the corners are copied out of it.
    lineQuadCorners_.resize(std::size_t{4} * quadCount);
    std::memcpy(lineQuadCorners_.data(), reader.take(bytes), bytes);
    drawQuads(lineQuadCorners_.data(), quadCount);
}

void Device::drawQuads(const TransformedColorVertex* corners, UINT quadCount) {
    withTransformedPipeline([&](PixelPipeline& pipeline, D3DCULL cull) {
        const int width = static_cast<int>(setup_.width), height = static_cast<int>(setup_.height);
        for (UINT q = 0; q < quadCount; ++q) {
            const TransformedColorVertex* quad = corners + std::size_t{q} * 4;
            const TransformedColorVertex first[3] = {quad[0], quad[1], quad[2]};
            if (flatten(first, pipeline) && !pipeline.needsDepth() &&
                sameColorAndW(quad[0], quad[3]) &&
                rasterizeFlatQuad(placed(quad[0]), placed(quad[1]), placed(quad[2]),
                                  placed(quad[3]), cull, width, height, pipeline)) {
                continue;
            }
            const TransformedColorVertex second[3] = {quad[2], quad[1], quad[3]};
            drawTransformed(first, pipeline, cull);
            drawTransformed(second, pipeline, cull);
        }
    });
}

}  // namespace d3d
