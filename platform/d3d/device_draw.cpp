// SPDX-License-Identifier: MIT
// The draw calls recorded: checks first, so a draw that fails changes
// nothing, then what the rasterizer will take: an indexed draw's triangles
// shaded and clipped, pre-transformed corners as they are. The executor
// (frame_executor.cpp) draws them.

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>

#include "platform/d3d/clipper.h"
#include "platform/d3d/device.h"
#include "platform/d3d/rasterizer.h"

namespace d3d {
namespace {

// Beyond this many triangles a draw is refused rather than risk overflow.
constexpr UINT kMaxPrimitives = 1u << 28;

}  // namespace

StageContext Device::vertexContext() const {
    return {vertexConstants_, setup_.width, setup_.height};
}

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
// whole triangle, or the fan of what clipping leaves; their count.
UINT Device::recordClipped(const StageVertex& a, const StageVertex& b, const StageVertex& c,
                           int varyingCount, int floats) {
    const unsigned ca = outcode(a.clip), cb = outcode(b.clip), cc = outcode(c.clip);
    if ((ca & cb & cc) != 0) return 0;  // wholly outside one plane
    const float width = static_cast<float>(setup_.width),
                height = static_cast<float>(setup_.height);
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
    frame.put(FrameRecord::Entry::ScreenTriangles, floats);
    const std::size_t countAt = frame.size();
    frame.put(UINT{0});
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
        triangles += recordClipped(a, b, c, varyingCount, floats);
    }
    frame.overwrite(countAt, triangles);
    return S_OK;
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                                UINT stride) {
    if (!inScene_ || type != D3DPT_TRIANGLELIST || primitiveCount == 0 ||
        primitiveCount > kMaxPrimitives || vertices == nullptr || fvf_ != kTransformedColorFvf ||
        stride < sizeof(TransformedColorVertex)) {
        return D3DERR_INVALIDCALL;
    }
    FrameRecord& frame = recordWrite();
    frame.put(FrameRecord::Entry::TransformedTriangles, primitiveCount, stride);
    frame.putBytes(vertices, std::size_t{3} * primitiveCount * stride);
    unsetStreamZero();
    return S_OK;
}

HRESULT Device::drawLineQuads(const TransformedColorVertex* corners, UINT quadCount) {
    if (!inScene_ || quadCount == 0 || quadCount > kMaxPrimitives / 2 || corners == nullptr ||
        fvf_ != kTransformedColorFvf) {
        return D3DERR_INVALIDCALL;
    }
    const std::size_t bytes = std::size_t{4} * quadCount * sizeof(TransformedColorVertex);
    BYTE* at = recordWrite().extend(sizeof(FrameRecord::Entry) + sizeof quadCount + bytes);
    at = FrameRecord::write(FrameRecord::write(at, FrameRecord::Entry::LineQuads), quadCount);
    // The line object draws a segment a call: its quad copied at its fixed size.
    if (quadCount == 1) {
        std::memcpy(at, corners, 4 * sizeof(TransformedColorVertex));
    } else {
        std::memcpy(at, corners, bytes);
    }
    unsetStreamZero();  // as DrawPrimitiveUP leaves it
    return S_OK;
}

}  // namespace d3d
