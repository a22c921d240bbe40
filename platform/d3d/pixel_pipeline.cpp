// SPDX-License-Identifier: MIT
#include "platform/d3d/pixel_pipeline.h"

#include <algorithm>
#include <cmath>

namespace d3d {

// Columns lo to hi are both included. base[0] and step[0] carry depth, so the varying row starts
// one float later, at 1/w. Colours go through a buffer of kRun pixels: a span of 150 is done as
// 64, 64 and 22.
void PixelPipeline::shadeSpan(int y, int lo, int hi, const float* base, const float* step) {
    const int count = hi - lo + 1;
    std::uint32_t* target = color_.row(static_cast<UINT>(y)) + lo;
    const VaryingRow row{base + 1, step + 1, shading_.varyingFloats};
    std::uint32_t colours[kRun];
    // Chosen once and kept for later spans; the depth-tested path does without it.
    if (path_ == SpanPath::RowWriter && writer_ == nullptr) writer_ = chooseRowWriter(state_);
    for (int first = 0; first < count; first += kRun) {
        const int n = std::min(kRun, count - first);
        if (flat_) {
            std::fill(colours, colours + n, *flat_);
        } else {
            shading_.shadeRow(row, first, n, colours);
        }
        if (path_ == SpanPath::DepthTested) {
            resolveWithDepth(y, lo + first, first, n, base[0], step[0], colours);
        } else {
            writer_(state_, colours, target + first, n);
        }
    }
}

void PixelPipeline::resolveWithDepth(int y, int x, int first, int count, float depthBase,
                                     float depthStep, const std::uint32_t* colours) {
    std::uint16_t* depthAt = depth_->row(static_cast<UINT>(y)) + x;
    std::uint32_t* target = color_.row(static_cast<UINT>(y)) + x;
    for (int i = 0; i < count; ++i) {
        // Worked out from the span's start rather than summed pixel by pixel, so rounding does not
        // build up across runs: i = 6 in the second run is step 70.
        const float z = depthBase + depthStep * static_cast<float>(first + i);
        // A depth that is not a number or infinite fails the test.
        if (!std::isfinite(z)) continue;
        const std::uint16_t depth = quantizeDepth(z);
        if (!passes(state_.depthFunc, depth, depthAt[i])) continue;
        const std::uint32_t src = colours[i];
        // Tested before the depth write, so a pixel rejected by its alpha leaves the stored depth
        // as it was.
        if (state_.alphaTest && !passes(state_.alphaFunc, src >> 24, state_.alphaRef)) continue;
        if (state_.depthWrite) depthAt[i] = depth;
        target[i] = state_.blend ? blendColors(state_, src, target[i]) : src;
    }
}

}  // namespace d3d
