// SPDX-License-Identifier: MIT
#pragma once

// What happens to each covered pixel, in Direct3D's order: depth test,
// pixel colour, alpha test, depth write, blend, write. The rasterizer hands
// over whole rows; colours are shaded a run at a time, and without a depth
// test the rest is left to the row writer chosen for the draw's states.

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <optional>

#include "platform/d3d/fragment_state.h"
#include "platform/d3d/pixel_plane.h"
#include "platform/d3d/rasterizer.h"
#include "platform/d3d/row_writers.h"

namespace d3d {

// How a draw colours a pixel: by its pixel stage, or (pre-transformed
// vertices without one) by the interpolated diffuse colour in varying 0.
struct PixelShading {
    const PixelStage* stage;
    StageContext context;
    int varyingFloats;

    void shadeRow(const VaryingRow& row, int first, int count, std::uint32_t* out) const {
        if (stage != nullptr) {
            stage->shadeRow(row, first, count, context, out);
            return;
        }
        for (int i = 0; i < count; ++i) {
            Float4 diffuse;
            row.read(first + i, &diffuse.x);
            out[i] = packColor(diffuse);
        }
    }
};

// The ways a span's pixels are worked out. choosePath picks one for a
// draw's states (again when a pre-transformed triangle's flat colour
// changes):
//
//   depth test | flat colour, stored only | stage's own loop | path
//   -----------+--------------------------+------------------+------------
//   no         | yes                      | -                | DirectFill
//   no         | no                       | yes              | StageLoop
//   no         | no                       | no               | RowWriter
//   yes        | -                        | -                | DepthTested
//
// "Stored only": no alpha test and no blend. A stage has its own loop for
// the source-alpha blend (the particles' disc, effect/disc_row*).
enum class SpanPath {
    DirectFill,   // the row filled with the one colour, straight into the target
    StageLoop,    // the stage shades and blends the row in one loop
    RowWriter,    // shaded a run at a time, then the row writer for the states
    DepthTested,  // shaded a run at a time, then each pixel through depth and the rest
};

// Inline: chosen again for each triangle of pre-transformed corners.
inline SpanPath choosePath(const FragmentState& state, bool flatColor, bool stageLoop) {
    if (state.depthTest) return SpanPath::DepthTested;
    if (flatColor && writesOnly(state)) return SpanPath::DirectFill;
    if (stageLoop) return SpanPath::StageLoop;
    return SpanPath::RowWriter;
}

class PixelPipeline {
public:
    // The depth plane, when the state tests depth, must hold its contents
    // (no fill left pending).
    PixelPipeline(const FragmentState& state, const PixelShading& shading, ColorPlane& color,
                  DepthPlane* depth)
        : state_(state),
          shading_(shading),
          color_(color),
          depth_(depth),
          stageLoop_(blendedRowLoop(state, shading)) {
        if (stageLoop_) stageLoop_->targetEnd = color_.pixels.data() + color_.pixels.size();
        setPath();
    }

    // A triangle whose every pixel gets this colour, without reading
    // varyings (pre-transformed corners of one colour and one 1/w).
    void setFlatColor(std::optional<std::uint32_t> color) {
        flat_ = color;
        setPath();
    }

    // Where and with what colour rows are filled when every pixel is only
    // stored with the flat colour.
    struct DirectFill {
        std::uint32_t* pixels;
        std::ptrdiff_t pitch;  // in pixels
        std::uint32_t color;
    };
    std::optional<DirectFill> directFill() const {
        if (path_ != SpanPath::DirectFill) return std::nullopt;
        return DirectFill{color_.row(0),
                          color_.pitch() / static_cast<std::ptrdiff_t>(sizeof(std::uint32_t)),
                          *flat_};
    }

    bool needsDepth() const { return state_.depthTest; }
    bool needsVaryings() const { return !flat_; }
    void covers(int x1, int y1, int x2, int y2) {
        color_.touch(x1, y1, x2, y2);
        if (state_.depthWrite) depth_->touch(x1, y1, x2, y2);
    }
    void span(int y, int lo, int hi, const float* base, const float* step) {
        // The rasterizer's promise; checked in the sanitized and fuzzing builds.
        assert(static_cast<UINT>(y) < color_.height && lo >= 0 && lo <= hi &&
               static_cast<UINT>(hi) < color_.width);
        switch (path_) {
            case SpanPath::DirectFill: {
                std::uint32_t* target = color_.row(static_cast<UINT>(y));
                std::fill(target + lo, target + hi + 1, *flat_);
                return;
            }
            case SpanPath::StageLoop: {
                const VaryingRow row{base + 1, step + 1, shading_.varyingFloats};
                stageLoop_->run(*stageLoop_, row, 0, hi - lo + 1,
                                color_.row(static_cast<UINT>(y)) + lo);
                return;
            }
            case SpanPath::RowWriter:
            case SpanPath::DepthTested:
                shadeSpan(y, lo, hi, base, step);
                return;
        }
    }

private:
    void setPath() { path_ = choosePath(state_, flat_.has_value(), stageLoop_.has_value()); }
    void shadeSpan(int y, int lo, int hi, const float* base, const float* step);
    static constexpr int kRun = 64;  // pixels shaded at a time

    void resolveWithDepth(int y, int x, int first, int count, float depthBase, float depthStep,
                          const std::uint32_t* colours);

    const FragmentState& state_;
    const PixelShading& shading_;
    ColorPlane& color_;
    DepthPlane* depth_;
    // The stage's own loop that shades and blends, when it has one for the
    // state; depth-tested pixels take the general path.
    static std::optional<BlendedRowLoop> blendedRowLoop(const FragmentState& state,
                                                        const PixelShading& shading) {
        if (shading.stage == nullptr || state.depthTest) return std::nullopt;
        const std::optional<SourceAlphaBlend> blend = sourceAlphaBlend(state);
        return blend ? shading.stage->blendedRowLoop(shading.context, *blend) : std::nullopt;
    }

    std::optional<BlendedRowLoop> stageLoop_;
    std::optional<std::uint32_t> flat_;
    SpanPath path_ = SpanPath::DepthTested;
    RowWriter writer_ = nullptr;  // chosen at the first span that needs it
};

}  // namespace d3d
