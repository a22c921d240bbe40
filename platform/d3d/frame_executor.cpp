// SPDX-License-Identifier: MIT
// The record carried out: states taken as they come, each write drawn per
// triangle (or per quad) through the pixel pipeline.

#include "platform/d3d/frame_executor.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/d3d/packed_color.h"
#include "platform/d3d/pixel_pipeline.h"
#include "platform/d3d/rasterizer.h"
#include "platform/d3d/sampler_states.h"

namespace d3d {
namespace {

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

}  // namespace

void FrameExecutor::execute(const FrameRecord& record, std::size_t from) {
    FrameRecord::Reader reader(record, from);
    while (!reader.done()) {
        switch (reader.get<FrameRecord::Entry>()) {
            case FrameRecord::Entry::Start:
                executeStart(reader);
                break;
            case FrameRecord::Entry::RenderState: {
                const auto state = reader.get<D3DRENDERSTATETYPE>();
                renderStates_.assign(state, reader.get<DWORD>());
                ++stateChanges_;
                break;
            }
            case FrameRecord::Entry::SamplerState:
                reader.take(3 * sizeof(DWORD));  // no stage samples yet
                break;
            case FrameRecord::Entry::PixelStage:
                pixelStage_ = reader.get<const PixelStage*>();
                break;
            case FrameRecord::Entry::PixelConstants: {
                const auto start = reader.get<UINT>(), count = reader.get<UINT>();
                std::memcpy(&pixelConstants_[start], reader.take(count * sizeof(Float4)),
                            count * sizeof(Float4));
                break;
            }
            case FrameRecord::Entry::Clear:
                executeClear(reader);
                break;
            case FrameRecord::Entry::ScreenTriangles:
                executeScreenTriangles(reader);
                break;
            case FrameRecord::Entry::TransformedTriangles:
                executeTransformedTriangles(reader);
                break;
            case FrameRecord::Entry::LineQuads:
                executeLineQuads(reader);
                break;
            case FrameRecord::Entry::Overlay:
                executeOverlay(reader);
                break;
        }
    }
}

void FrameExecutor::executeStart(FrameRecord::Reader& reader) {
    reader.read(renderStates_);
    reader.take(sizeof(SamplerStates));
    pixelStage_ = reader.get<const PixelStage*>();
    reader.read(pixelConstants_);
    ++stateChanges_;
}

const FragmentState& FrameExecutor::fragmentState() {
    if (!fragmentMemo_ || fragmentMemo_->stateChanges != stateChanges_) {
        fragmentMemo_ = FragmentMemo{
            stateChanges_,
            readFragmentState(renderStates_, depthBuffer_.has_value(), backBuffer_.format)};
    }
    return fragmentMemo_->state;
}

void FrameExecutor::executeClear(FrameRecord::Reader& reader) {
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

void FrameExecutor::executeScreenTriangles(FrameRecord::Reader& reader) {
    const auto floats = reader.get<int>();
    const auto triangles = reader.get<UINT>();
    const FragmentState& state = fragmentState();
    if (state.depthTest) depthBuffer_->materialize();
    const PixelShading shading{pixelStage_, pixelContext(), floats};
    PixelPipeline pipeline(state, shading, backBuffer_, depthBuffer_ ? &*depthBuffer_ : nullptr);
    const D3DCULL cull = static_cast<D3DCULL>(renderStates_[D3DRS_CULLMODE]);
    const auto take = [&] {
        ScreenVertex v{reader.get<ScreenPoint>(), {}};
        std::memcpy(v.varyings, reader.take(static_cast<std::size_t>(floats) * sizeof(float)),
                    static_cast<std::size_t>(floats) * sizeof(float));
        return v;
    };
    for (UINT t = 0; t < triangles; ++t) {
        const ScreenVertex a = take(), b = take(), c = take();
        rasterizeTriangle(a, b, c, floats, cull, width(), height(), pipeline);
    }
}

template <class Draw>
void FrameExecutor::withTransformedPipeline(Draw&& draw) {
    const FragmentState& state = fragmentState();
    if (state.depthTest) depthBuffer_->materialize();
    const PixelShading shading{pixelStage_, pixelContext(), 4};
    PixelPipeline pipeline(state, shading, backBuffer_, depthBuffer_ ? &*depthBuffer_ : nullptr);
    const D3DCULL cull = static_cast<D3DCULL>(renderStates_[D3DRS_CULLMODE]);
    draw(pipeline, cull);
}

bool FrameExecutor::flatten(const TransformedColorVertex (&v)[3], PixelPipeline& pipeline) {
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

void FrameExecutor::drawTransformed(const TransformedColorVertex (&v)[3], PixelPipeline& pipeline,
                                    D3DCULL cull) {
    if (!flatten(v, pipeline)) {
        rasterizeTriangle(toScreen(v[0]), toScreen(v[1]), toScreen(v[2]), 4, cull, width(),
                          height(), pipeline);
        return;
    }
    // A flat triangle's pixels read no varyings: its corners need only their places.
    rasterizeTriangle(ScreenVertex{placed(v[0]), {}}, ScreenVertex{placed(v[1]), {}},
                      ScreenVertex{placed(v[2]), {}}, 4, cull, width(), height(), pipeline);
}

void FrameExecutor::executeTransformedTriangles(FrameRecord::Reader& reader) {
    const auto primitiveCount = reader.get<UINT>();
    const auto stride = reader.get<UINT>();
    const BYTE* bytes = reader.take(std::size_t{3} * primitiveCount * stride);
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

// Each quad of one colour filled in one walk where nothing reads its
// planes, else its triangles (a, b, c) and (c, b, d).
void FrameExecutor::executeLineQuads(FrameRecord::Reader& reader) {
    const auto quadCount = reader.get<UINT>();
    const BYTE* corners = reader.take(std::size_t{4} * quadCount * sizeof(TransformedColorVertex));
    withTransformedPipeline([&](PixelPipeline& pipeline, D3DCULL cull) {
        for (UINT q = 0; q < quadCount; ++q) {
            TransformedColorVertex quad[4];
            std::memcpy(quad, corners + q * sizeof quad, sizeof quad);
            const TransformedColorVertex first[3] = {quad[0], quad[1], quad[2]};
            if (flatten(first, pipeline) && !pipeline.needsDepth() &&
                sameColorAndW(quad[0], quad[3]) &&
                rasterizeFlatQuad(placed(quad[0]), placed(quad[1]), placed(quad[2]),
                                  placed(quad[3]), cull, width(), height(), pipeline)) {
                continue;
            }
            const TransformedColorVertex second[3] = {quad[2], quad[1], quad[3]};
            drawTransformed(first, pipeline, cull);
            drawTransformed(second, pipeline, cull);
        }
    });
}

}  // namespace d3d
