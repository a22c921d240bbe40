// SPDX-License-Identifier: MIT
#pragma once

// The one place the device's planes are drawn: a range of a frame's record
// carried out in order. It keeps the states as the record has set them so
// far, apart from the device's own, which are the caller's and may already
// be ahead of what has been carried out.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/d3d/fragment_state.h"
#include "platform/d3d/frame_record.h"
#include "platform/d3d/pixel_plane.h"
#include "platform/d3d/render_states.h"
#include "platform/d3d/stage.h"
#include "platform/d3d/transformed_vertex.h"

namespace d3d {

class PixelPipeline;

class FrameExecutor {
public:
    FrameExecutor(ColorPlane& backBuffer, std::optional<DepthPlane>& depthBuffer)
        : backBuffer_(backBuffer), depthBuffer_(depthBuffer) {}

    // The record's entries from offset from (where an entry starts) to its end.
    void execute(const FrameRecord& record, std::size_t from);

private:
    void executeStart(FrameRecord::Reader& reader);
    void executeClear(FrameRecord::Reader& reader);
    void executeScreenTriangles(FrameRecord::Reader& reader);
    void executeTransformedTriangles(FrameRecord::Reader& reader);
    void executeLineQuads(FrameRecord::Reader& reader);
    void executeOverlay(FrameRecord::Reader& reader);  // in device_overlay.cpp

    // The pipeline of a draw of pre-transformed, coloured corners, handed to
    // draw with the cull mode.
    template <class Draw>
    void withTransformedPipeline(Draw&& draw);
    // One pre-transformed triangle; a flat one is filled with its colour,
    // worked out once.
    void drawTransformed(const TransformedColorVertex (&v)[3], PixelPipeline& pipeline,
                         D3DCULL cull);
    bool flatten(const TransformedColorVertex (&v)[3], PixelPipeline& pipeline);
    // The fragment state the render states give, worked out again only
    // after one has changed.
    const FragmentState& fragmentState();
    StageContext pixelContext() const {
        return {pixelConstants_, backBuffer_.width, backBuffer_.height};
    }
    int width() const { return static_cast<int>(backBuffer_.width); }
    int height() const { return static_cast<int>(backBuffer_.height); }

    ColorPlane& backBuffer_;
    std::optional<DepthPlane>& depthBuffer_;

    // As the entries carried out so far have set them.
    RenderStates renderStates_{false};
    const PixelStage* pixelStage_ = nullptr;
    Float4 pixelConstants_[kConstantRegisters] = {};
    std::uint64_t stateChanges_ = 0;
    struct FragmentMemo {
        std::uint64_t stateChanges;
        FragmentState state;
    };
    std::optional<FragmentMemo> fragmentMemo_;

    // The last flat colour worked out from a corner's colour and 1/w (its
    // bits): the line object draws one quad a call, in a few colours.
    struct FlatColorMemo {
        D3DCOLOR corner;
        std::uint32_t rhwBits;
        std::uint32_t packed;
    };
    std::optional<FlatColorMemo> lastFlatColor_;
    // The record keeps no alignment: an overlay's rows are copied out.
    std::vector<std::uint32_t> overlayRow_;
};

}  // namespace d3d
